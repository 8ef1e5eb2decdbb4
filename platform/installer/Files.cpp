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

// The open file `fd` is still the one named `path`: nobody removed or
// replaced that name since it was opened.
bool SameFile(int fd, const QByteArray& path) {
    struct stat byFd {
    }, byName{};
    return ::fstat(fd, &byFd) == 0 && ::lstat(path.constData(), &byName) == 0 && byFd.st_dev == byName.st_dev &&
           byFd.st_ino == byName.st_ino;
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
        // A running copy holds its file locked; the lock taken here keeps a
        // copy that has just made the file from using it while it goes (that
        // copy sees its name gone and makes another).
        Fd fd;
        fd.fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd.fd < 0) continue;
        struct stat st;
        if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) continue;  // in use
        if (SameFile(fd.fd, path) && ::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

QString NonRegularKind(const QString& path) {
    struct stat st;
    if (path.isEmpty() || ::stat(Native(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("名前付きパイプ");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("フォルダー");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("デバイス");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("ソケット");
    return QStringLiteral("特殊なファイル");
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

bool CreateDirectory(const QString& path, QString* error, int* errorCode) {
    const int err = path.isEmpty() ? ENOENT : (::mkdir(Native(path).constData(), 0777) == 0 ? 0 : errno);
    if (err == 0) return true;
    if (error) *error = DescribeError(err);
    if (errorCode) *errorCode = err;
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

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Makes the temporary file of a copy onto `base` in `dir` and locks it, so
// that RemoveCopyLeftovers in this or another program leaves it alone. A
// file that another program's clean-up took between its making and its lock
// is given up for a new one. 0 or the errno.
int MakeLockedTemp(const QByteArray& dir, const QByteArray& base, int* fd, QByteArray* path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray pattern = TempPattern(dir, base);
        const int made = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (made < 0) return errno;
        const bool locked = ::flock(made, LOCK_EX | LOCK_NB) == 0;
        // A file system without locks: the copy goes on unlocked (and a
        // clean-up there removes nothing, as it cannot lock either).
        if ((locked && SameFile(made, pattern)) || (!locked && errno != EWOULDBLOCK)) {
            *fd = made;
            *path = pattern;
            return 0;
        }
        // Taken by a clean-up, which removes the name itself.
        ::close(made);
    }
    return EBUSY;
}

// Copies the rest of `in` to the end of `out`: inside the kernel where it
// can (copy_file_range: no trip through this process, and on file systems
// that share blocks no data written at all), else through a large buffer,
// with the source read ahead sequentially. Chunks are a few megabytes, so
// that `cancel` is seen often. 0, or the errno with the side that failed in
// `*what`.
int CopyData(int in, int out, const std::atomic<bool>* cancel, const char** what) {
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    static constexpr size_t kKernelChunk = 16 * 1024 * 1024;
    for (;;) {
        if (Cancelled(cancel)) {
            *what = "";
            return ECANCELED;
        }
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
        if (n > 0) continue;
        if (n == 0) return 0;
        const int err = errno;
        if (err == EINTR) continue;
        // Not between these two files (another file system, an old kernel):
        // the buffer does it, from where the kernel stopped.
        if (err == EXDEV || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL || err == EBADF) break;
        *what = err == ENOSPC || err == EDQUOT || err == EFBIG || err == EROFS ? "コピー先に書き込めません："
                                                                               : "コピー元を読めません：";
        return err;
    }
    static constexpr size_t kChunk = 1024 * 1024;
    std::vector<char> buffer(kChunk);
    for (;;) {
        if (Cancelled(cancel)) {
            *what = "";
            return ECANCELED;
        }
        const ssize_t n = ::read(in, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            *what = "コピー元を読めません：";
            return errno;
        }
        if (n == 0) return 0;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
            *what = "コピー先に書き込めません：";
            return errno;
        }
    }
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

    // Without waiting: a pipe in the source's place would otherwise stop the
    // copy until another program writes to it.
    Fd in;
    in.fd = ::open(src.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0) return Failed(errno, "コピー元を開けません：");
    struct stat srcStat;
    if (::fstat(in.fd, &srcStat) != 0) return Failed(errno, "コピー元を開けません：");
    if (!S_ISREG(srcStat.st_mode)) return Failed(S_ISDIR(srcStat.st_mode) ? EISDIR : EINVAL, "コピー元を開けません：");
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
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
    // What an earlier copy onto this target left when it was killed.
    RemoveCopyLeftovers(target);
    TempFile temp;
    Fd out;
    if (const int err = MakeLockedTemp(dir, base, &out.fd, &temp.path))
        return Failed(err, "コピー先に書き込めません：");
    if (Hook()) {
        if (const int err = Hook()(source, QFile::decodeName(temp.path)))
            return Failed(err, "コピー先に書き込めません：");
    }

    const char* failedSide = nullptr;
    if (const int err = CopyData(in.fd, out.fd, options.cancel, &failedSide)) return Failed(err, failedSide);
    ::fchmod(out.fd, srcStat.st_mode & 07777);
    const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    ::futimens(out.fd, times);
    if (::fsync(out.fd) != 0) return Failed(errno, "コピー先に書き込めません：");
    // The lock stays on the temporary file until it has its final name: a
    // clean-up running meanwhile must not take it for a leftover.
    Fd lockHeld;
    lockHeld.fd = ::dup(out.fd);
    const int closeResult = ::close(out.fd);
    out.fd = -1;
    if (closeResult != 0) return Failed(errno, "コピー先に書き込めません：");
    if (Cancelled(options.cancel)) return Failed(ECANCELED, "");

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
