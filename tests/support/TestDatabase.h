#pragma once
// Firebird databases made through the platform layer, for tests and
// benchmarks: the same user and password as the programs use.

#include <QString>
#include <QStringList>

#include "platform/Database.h"

// Makes a database at `path` by running `statements`, each committed; the
// file is detached when this returns.
inline void MakeDatabase(const QString& path, const QStringList& statements, int pageSize = 8192) {
    platform::Database db;
    platform::Transaction tr(&db);
    db.SetDatabaseName(path);
    db.SetParams({QStringLiteral("user_name=tdu"), QStringLiteral("password=9274")});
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
