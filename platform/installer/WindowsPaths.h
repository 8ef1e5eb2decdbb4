#pragma once
// The Windows paths the user reads and the real paths the files are at.
//
// The installer speaks of Windows drive paths such as "C:\Tidebook":
// FromWindowsPath maps them into Wine's layout ($WINEPREFIX/drive_c/Tidebook,
// with ~/.wine when WINEPREFIX is unset), so that an installation made here
// is found by the Windows programs under Wine. ToWindowsPath goes the other
// way, for display only: the user reads the path that the installed program
// will see. Paths are mapped whole: spaces, parentheses, full-width and
// Japanese characters are parts of a name like any other.

#include <QString>

namespace platform {

// Wine's prefix: $WINEPREFIX made absolute, or ~/.wine when it is unset.
QString WinePrefix();
// The folder that stands for drive C: under Wine: WinePrefix()/drive_c.
QString WineDriveC();
// Maps a Windows drive path ("C:\Tidebook", "c:\") to the real path under
// Wine's prefix. Drive C: is drive_c; another drive letter X is
// dosdevices/x:. A path without a drive letter only has its backslashes
// turned into the native separator. The result has no trailing separator.
QString FromWindowsPath(const QString& windowsPath);
// The Windows path under which Wine's programs see the real path `path`:
// inside drive_c it is "C:\..." ("C:\" for drive_c itself), inside
// dosdevices/x: it is "X:\...", anywhere else "Z:\" followed by the path
// from the root. Separators become backslashes; a relative path is taken
// from the current directory; an empty path stays empty. For showing paths
// only: files are always opened at the real path.
QString ToWindowsPath(const QString& path);
// ToWindowsPath in double quotes, for a command line the user types.
QString QuotedWindowsPath(const QString& path);
// `text` (an engine's or a library's message) with every absolute real path
// in it shown whole as ToWindowsPath shows it, so that the user reads the
// paths he knows. A quoted path runs to its closing quote. An unquoted one
// starts at a "/" that does not follow a letter, digit or path character;
// it runs across spaces and brackets as far as the names on disk go, and
// where nothing more is on disk, to the next space, quote, comma, semicolon
// or bracket; a full stop or colon that ends the sentence is left out.
QString WithWindowsPaths(const QString& text);

}  // namespace platform
