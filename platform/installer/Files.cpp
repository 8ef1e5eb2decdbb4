#include "platform/installer/Files.h"

#include "platform/core/Cause.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Closes a descriptor when the scope ends.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Removes the temporary file unless the copy was moved into place.
struct TempFile {
    QByteArray path;
    bool keep = false;
    ~TempFile() {
        if (!path.isEmpty() && !keep) ::unlink(path.constData());
    }
};

CopyResult Failed(int err, const char* what) {
    CopyResult r;
    r.status = CopyStatus::Failed;
    r.errorCode = err;
    r.error = QString::fromUtf8(what) + DescribeError(err);
    return r;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Moves `from` onto `to` only when `to` does not exist, atomically.
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // File systems without RENAME_NOREPLACE: link(2) refuses an existing name
    // just as atomically; the temporary name is removed afterwards.
    if (::link(from, to) != 0) return errno;
    ::unlink(from);
    return 0;
}

CopyHook& Hook() {
    static CopyHook hook;
    return hook;
}

// The temporary file of a copy onto `base`: mkostemp's six characters.
QByteArray TempPattern(const QByteArray& dir, const QByteArray& base) { return dir + "/." + base + ".XXXXXX"; }

void SplitTarget(const QByteArray& dst, QByteArray* dir, QByteArray* base) {
    const int slash = dst.lastIndexOf('/');
    *dir = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : dst.left(slash));
    *base = slash < 0 ? dst : dst.mid(slash + 1);
}

bool IsTempNameOf(const char* name, const QByteArray& base) {
    const size_t len = std::strlen(name);
    const size_t baseLen = static_cast<size_t>(base.size());
    if (len != baseLen + 8 || name[0] != '.' || name[baseLen + 1] != '.') return false;
    if (std::memcmp(name + 1, base.constData(), baseLen) != 0) return false;
    for (size_t i = baseLen + 2; i < len; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

void SetCopyHook(CopyHook hook) { Hook() = std::move(hook); }

int RemoveCopyLeftovers(const QString& target) {
    QByteArray dir, base;
    SplitTarget(Native(target), &dir, &base);
    if (base.isEmpty()) return 0;
    DIR* d = ::opendir(dir.constData());
    if (!d) return 0;
    std::vector<QByteArray> found;
    while (const dirent* e = ::readdir(d))
        if (IsTempNameOf(e->d_name, base)) found.push_back(dir + '/' + e->d_name);
    ::closedir(d);
    int removed = 0;
    for (const QByteArray& path : found) {
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

QString JoinPath(const QString& dir, const QString& name) {
    if (dir.endsWith(QLatin1Char('/'))) return dir + name;
    return dir + QLatin1Char('/') + name;
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat st;
    if (::stat(Native(path).constData(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat st;
    if (::stat(Native(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode);
}

QString CurrentDirectory() { return QDir::currentPath(); }

bool CreateDirectory(const QString& path, QString* error) {
    if (path.isEmpty()) {
        if (error) *error = DescribeError(ENOENT);
        return false;
    }
    if (::mkdir(Native(path).constData(), 0777) == 0) return true;
    if (error) *error = DescribeError(errno);
    return false;
}

namespace {

// `name` with "-n" before its extension.
QByteArray Numbered(const QByteArray& name, int n) {
    if (n <= 1) return name;
    const int dot = name.lastIndexOf('.');
    const QByteArray suffix = "-" + QByteArray::number(n);
    return dot <= 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

// Gives the existing file `dst` a second name in `dir`, the first free one of
// `keepName`, "-2", "-3", …; `keptPath` receives it. 0, or the errno.
int KeepExisting(const QByteArray& dir, const QByteArray& dst, const QByteArray& keepName, QByteArray* keptPath) {
    for (int n = 1; n < 1000; ++n) {
        const QByteArray path = dir + '/' + Numbered(keepName, n);
        if (::link(dst.constData(), path.constData()) == 0) {
            *keptPath = path;
            return 0;
        }
        if (errno == EEXIST) continue;
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EXDEV) return errno;
        // No hard links on this file system: the file moves to the kept name;
        // the caller moves the new copy onto the old name right after.
        const int err = RenameNoReplace(dst.constData(), path.constData());
        if (err == EEXIST) continue;
        if (err != 0) return err;
        *keptPath = path;
        return 0;
    }
    return EEXIST;
}

}  // namespace

CopyResult CopyFile(const QString& source, const QString& target, CopyMode mode, const CopyOptions& options) {
    const QByteArray src = Native(source);
    const QByteArray dst = Native(target);
    if (src.isEmpty()) return Failed(ENOENT, "コピー元を開けません：");
    if (dst.isEmpty()) return Failed(ENOENT, "コピー先に書き込めません：");

    // A quick refusal before any work; the move into place decides for good.
    if (mode == CopyMode::NoReplace) {
        struct stat st;
        if (::lstat(dst.constData(), &st) == 0) {
            CopyResult r;
            r.status = CopyStatus::TargetExists;
            r.errorCode = EEXIST;
            return r;
        }
    }

    Fd in;
    in.fd = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) return Failed(errno, "コピー元を開けません：");
    struct stat srcStat;
    if (::fstat(in.fd, &srcStat) != 0) return Failed(errno, "コピー元を開けません：");
    if (!S_ISREG(srcStat.st_mode)) return Failed(S_ISDIR(srcStat.st_mode) ? EISDIR : EINVAL, "コピー元を開けません：");
    // The lock goes with the descriptor when the copy ends.
    if (options.lockSource && ::flock(in.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return Failed(errno, "コピー元を開けません：");
        CopyResult r;
        r.status = CopyStatus::SourceInUse;
        r.errorCode = EWOULDBLOCK;
        r.error = DescribeError(EBUSY);
        return r;
    }

    // The temporary file lies beside the target so that the final rename
    // stays within one file system.
    QByteArray dir, base;
    SplitTarget(dst, &dir, &base);
    TempFile temp;
    QByteArray pattern = TempPattern(dir, base);
    Fd out;
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd < 0) return Failed(errno, "コピー先に書き込めません：");
    temp.path = pattern;
    if (Hook()) {
        if (const int err = Hook()(source, QFile::decodeName(temp.path)))
            return Failed(err, "コピー先に書き込めません：");
    }

    static constexpr size_t kChunk = 256 * 1024;
    QByteArray buffer(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    for (;;) {
        ssize_t n = ::read(in.fd, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed(errno, "コピー元を読めません：");
        }
        if (n == 0) break;
        if (!WriteAll(out.fd, buffer.constData(), static_cast<size_t>(n)))
            return Failed(errno, "コピー先に書き込めません：");
    }
    ::fchmod(out.fd, srcStat.st_mode & 07777);
    const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    ::futimens(out.fd, times);
    if (::fsync(out.fd) != 0) return Failed(errno, "コピー先に書き込めません：");
    const int closeResult = ::close(out.fd);
    out.fd = -1;
    if (closeResult != 0) return Failed(errno, "コピー先に書き込めません：");

    if (mode == CopyMode::NoReplace) {
        const int err = RenameNoReplace(temp.path.constData(), dst.constData());
        if (err == EEXIST) {
            CopyResult r;
            r.status = CopyStatus::TargetExists;
            r.errorCode = EEXIST;
            return r;
        }
        if (err != 0) return Failed(err, "コピー先を置き換えられません：");
    } else {
        QByteArray kept;
        struct stat st;
        if (!options.keepReplacedAs.isEmpty() && ::lstat(dst.constData(), &st) == 0) {
            if (const int err = KeepExisting(dir, dst, Native(options.keepReplacedAs), &kept))
                return Failed(err, "以前のファイルを残せません：");
        }
        if (::rename(temp.path.constData(), dst.constData()) != 0) {
            const int err = errno;
            // The earlier file keeps its own name: the second name goes (a
            // hard link: the data stays under the first), or the file moves
            // back (no hard links here).
            if (!kept.isEmpty()) {
                if (::lstat(dst.constData(), &st) == 0)
                    ::unlink(kept.constData());
                else
                    ::rename(kept.constData(), dst.constData());
            }
            return Failed(err, "コピー先を置き換えられません：");
        }
        temp.keep = true;
        CopyResult r;
        r.status = CopyStatus::Copied;
        if (!kept.isEmpty()) r.keptAs = QFile::decodeName(kept);
        return r;
    }
    temp.keep = true;
    CopyResult r;
    r.status = CopyStatus::Copied;
    return r;
}

QString DescribeError(int errorCode) { return DescribeErrno(errorCode); }

}  // namespace platform
