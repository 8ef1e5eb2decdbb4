/*
 * Maps real paths to and from the drive-letter paths that Windows programs under Wine use, with
 * the prefix taken from WINEPREFIX or ~/.wine. Drive C: is the prefix's drive_c folder, other
 * letters are its dosdevices entries, and any other path falls under Z:. WithWindowsPaths rewrites
 * the real paths found in running text and judges by what exists on disk where an unquoted path
 * ends.
 */
#include "platform/installer/WindowsPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

namespace platform {

namespace {

bool OnDisk(const QString& path) {
    // lstat does not follow links, so a link whose target is gone still counts as present.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Where a path in running text ends when nothing on disk tells.
bool EndsPath(QChar c) {
    static const QString stops = QStringLiteral("\"'`,;()[]<>");
    return c.isSpace() || stops.contains(c);
}

// The unquoted path that starts with the "/" at `start`; its end in `*end`.
QString PathAt(const QString& text, qsizetype start, qsizetype* end) {
    const qsizetype n = text.size();
    QString path;
    qsizetype pos = start;  // at a "/"
    while (pos < n && text.at(pos) == QLatin1Char('/')) {
        // The component runs at most to the next "/" or the end of the line.
        qsizetype limit = pos + 1;
        while (limit < n && text.at(limit) != QLatin1Char('/') && text.at(limit) != QLatin1Char('\n')) ++limit;
        // The longest stretch that names something on disk, cut where a
        // space or a bracket could end the path.
        qsizetype found = -1;
        // The longest candidate is tried first, and it may be cut only at the line limit or a
        // stop. For "see /tmp/a b c" with /tmp present, the tries are "/tmp/a b c", "/tmp/a b" and
        // then "/tmp/a", and the first that exists ends the path.
        for (qsizetype e = limit; e > pos + 1; --e) {
            if (e != limit && !EndsPath(text.at(e))) continue;
            if (OnDisk(path + text.mid(pos, e - pos))) {
                found = e;
                break;
            }
        }
        if (found < 0) {
            // Nothing more on disk: the rest runs to the first stop.
            qsizetype e = pos + 1;
            while (e < n && !EndsPath(text.at(e))) ++e;
            QString rest = text.mid(pos, e - pos);
            // A missing "/tmp/x." yields "/tmp/x", with the end before the dot.
            while (rest.size() > 1 && (rest.endsWith(QLatin1Char('.')) || rest.endsWith(QLatin1Char(':')))) {
                rest.chop(1);  // the end of the sentence
                --e;
            }
            path += rest;
            pos = e;
            break;
        }
        path += text.mid(pos, found - pos);
        pos = found;
    }
    *end = pos;
    return path;
}

bool MayStartPath(const QString& text, qsizetype at) {
    if (at == 0) return true;
    const QChar before = text.at(at - 1);
    if (before.unicode() < 128 && (before.isLetterOrNumber() || before == QLatin1Char('_'))) return false;
    return before != QLatin1Char('.') && before != QLatin1Char(':') && before != QLatin1Char('/') &&
           before != QLatin1Char('"');
}

}  // namespace

QString WinePrefix() {
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    // An unset or empty WINEPREFIX means ~/.wine; a relative one is taken from the current
    // directory.
    if (prefix.isEmpty()) return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.wine"));
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(prefix));
}

QString WineDriveC() { return WinePrefix() + QStringLiteral("/drive_c"); }

QString FromWindowsPath(const QString& windowsPath) {
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):(.*)$"));
    QString rest = windowsPath;
    QString base;
    const auto m = drive.match(windowsPath);
    if (m.hasMatch()) {
        const QChar letter = m.captured(1).at(0).toLower();
        // "D:\data\x" maps to prefix + "/dosdevices/d:/data/x".
        base = letter == QLatin1Char('c') ? WineDriveC()
                                          : WinePrefix() + QStringLiteral("/dosdevices/") + letter + QLatin1Char(':');
        rest = m.captured(2);
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // Empty parts are dropped, so doubled separators collapse; "\foo\bar" gives "/foo/bar".
    for (const QString& p : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) parts << p;
    if (m.hasMatch()) {
        return parts.isEmpty() ? base : base + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }
    QString joined = parts.join(QLatin1Char('/'));
    return rest.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + joined : joined;
}

QString ToWindowsPath(const QString& path) {
    if (path.isEmpty()) return {};
    const QString real = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));

    // Drive letter and the part of the path below that drive's root.
    QChar letter = QLatin1Char('Z');
    QString rest = real;
    QStringList parts;
    const QString driveC = WineDriveC();
    const QString dosDevices = WinePrefix() + QStringLiteral("/dosdevices/");
    // The added "/" keeps "drive_cx" out; drive_c itself gives "C:\".
    if (real == driveC || real.startsWith(driveC + QLatin1Char('/'))) {
        letter = QLatin1Char('C');
        rest = real.mid(driveC.size());
    } else if (real.startsWith(dosDevices)) {
        static const QRegularExpression device(QStringLiteral("^([A-Za-z]):(/.*)?$"));
        const auto m = device.match(real.mid(dosDevices.size()));
        // A dosdevices name other than one letter and a colon falls back to Z: with the whole
        // path.
        if (m.hasMatch()) {
            letter = m.captured(1).at(0).toUpper();
            rest = m.captured(2);
        }
    }
    for (const QString& p : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) parts << p;
    return QString(letter) + QStringLiteral(":\\") + parts.join(QLatin1Char('\\'));
}

QString QuotedWindowsPath(const QString& path) { return QLatin1Char('"') + ToWindowsPath(path) + QLatin1Char('"'); }

QString WithWindowsPaths(const QString& text) {
    QString out;
    const qsizetype n = text.size();
    qsizetype from = 0;
    qsizetype i = 0;
    while (i < n) {
        if (text.at(i) != QLatin1Char('/')) {
            ++i;
            continue;
        }
        // A quoted path runs to its closing quote, spaces included.
        if (i > 0 && text.at(i - 1) == QLatin1Char('"')) {
            // The quoted case applies only when the closing quote is on the same line. Otherwise
            // MayStartPath refuses a "/" after a quote, and the text is kept.
            const qsizetype close = text.indexOf(QLatin1Char('"'), i);
            const qsizetype line = text.indexOf(QLatin1Char('\n'), i);
            if (close > i && (line < 0 || close < line)) {
                out += text.mid(from, i - from) + ToWindowsPath(text.mid(i, close - i));
                from = i = close;
                continue;
            }
        }
        if (!MayStartPath(text, i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        const QString path = PathAt(text, i, &end);
        // A lone "/", as in "A / B", is not a path.
        if (path.size() <= 1 && end <= i + 1) {
            ++i;
            continue;
        }
        out += text.mid(from, i - from) + ToWindowsPath(path);
        from = i = end;
    }
    return out + text.mid(from);
}

}  // namespace platform
