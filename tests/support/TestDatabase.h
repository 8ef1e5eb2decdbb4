#pragma once
// Firebird databases made through the platform layer, for tests and
// benchmarks: the same user and password as the programs use; and failures
// of the engine made on purpose.

#include <QString>
#include <QStringList>
#include <cerrno>
#include <string>

#include "platform/installer/Database.h"

// Makes a database at `path` by running `statements`, each committed; the
// file is detached when this returns. `user` owns the database and what the
// statements make.
inline void MakeDatabase(const QString& path, const QStringList& statements, int pageSize = 8192,
                         const QString& user = QStringLiteral("tdu")) {
    platform::Database db;
    platform::Transaction tr(&db);
    db.SetDatabaseName(path);
    db.SetParams({QStringLiteral("user_name=") + user, QStringLiteral("password=9274")});
    db.SetDefaultTransaction(&tr);
    db.CreateDatabase(pageSize);
    platform::Query q(&db, &tr);
    for (const QString& s : statements) {
        q.SQL() = QStringList{s};
        q.ExecQuery();
        tr.CommitRetaining();
    }
    db.Disconnect();
}

// Installs a fault hook of the database layer for the life of the object.
struct FaultGuard {
    explicit FaultGuard(platform::firebird::FaultHook hook) { platform::firebird::SetFaultHook(std::move(hook)); }
    ~FaultGuard() { platform::firebird::SetFaultHook({}); }
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;
};

// A full disk at the end of a change: the commit fails, and so does the
// roll-back that keeps the context, once each. `*left` counts down the
// failures still to come.
inline platform::firebird::FaultHook FullDiskAtCommit(int* left) {
    *left = 2;
    return [left](const char* call, const QString&) {
        const std::string c = call;
        if (*left > 0 && (c == "commit_retaining" || c == "rollback_retaining")) {
            --*left;
            return ENOSPC;
        }
        return 0;
    };
}
