#pragma once
// Helpers for the upgrade window's fault tests: a file made read-only, a
// second process holding a database open, a small disk, the files of a
// folder.

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <memory>

#include "vup_fixture.h"

namespace vup {

inline QStringList FilesIn(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Makes `path` (a file or a folder) unwritable even for root (immutable
// flag), or by its mode bits for another user. False when neither is
// possible here.
inline bool MakeReadOnly(const QString& path) {
    if (::geteuid() != 0)
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther);
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}

inline void MakeWritable(const QString& path) {
    if (::geteuid() == 0) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
}

// Another program with the database open: isql-fb, attached once it has
// answered a first select, until Release().
class Holder {
public:
    // False when isql-fb could not attach.
    bool Hold(const QString& database) {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::MergedChannels);
        process_->start(QStringLiteral("isql-fb"),
                        {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("tdu"),
                         QStringLiteral("-password"), QStringLiteral("9274"), database});
        if (!process_->waitForStarted()) return false;
        process_->write("select 'held' from rdb$database;\n");
        QByteArray out;
        while (!out.contains("held") && process_->waitForReadyRead(20000)) out += process_->readAll();
        return out.contains("held") && !out.contains("Statement failed");
    }
    void Release() {
        if (!process_) return;
        process_->closeWriteChannel();
        if (!process_->waitForFinished(20000)) process_->kill();
        process_.reset();
    }
    ~Holder() { Release(); }

private:
    std::unique_ptr<QProcess> process_;
};

// A tmpfs of `bytes` mounted on `dir` (made if missing) while the object
// lives. Mounted() is false where this process may not mount (not root):
// the test then skips.
class SmallDisk {
public:
    SmallDisk(const QString& dir, qint64 bytes) : dir_(QFile::encodeName(dir)) {
        QDir().mkpath(dir);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }

private:
    QByteArray dir_;
    bool mounted_ = false;
};

}  // namespace vup
