// Every text the programs show must be representable in code page 932, the
// code page of the originals' texts. The texts are the string literals of the
// sources and forms of both programs.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "support/Cp932.h"

namespace {

// Any UTF-16 code unit above 0x7F counts, so either surrogate half of a character outside the
// basic plane marks the text too; an empty string gives false.
bool HasNonAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0x7F) return true;
    return false;
}

// String literals of C++ sources ("..." not inside comments) and texts of
// Designer forms (<string>...</string>).
QStringList ShownTexts(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields no texts instead of a failure, so it adds nothing to the
    // count.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString src = QString::fromUtf8(f.readAll());
    QStringList texts;
    // Designer forms give only the text between string tags; a tag with attributes still matches,
    // and an entity such as &amp; is kept as written.
    if (path.endsWith(QLatin1String(".ui"))) {
        static const QRegularExpression str(QStringLiteral("<string[^>]*>([^<]*)</string>"));
        for (auto it = str.globalMatch(src); it.hasNext();) texts << it.next().captured(1);
        return texts;
    }
    // A small scanner: string literals outside comments and character
    // literals.
    enum { Code, Str, Chr, Line, Block } state = Code;
    // Holds the body of the string literal being read, without its quotes.
    QString current;
    for (int i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        // At the last character the lookahead is a null QChar, so the comment checks never read
        // past the end.
        const QChar next = i + 1 < src.size() ? src[i + 1] : QChar();
        switch (state) {
            case Code:
                // Only in code does a quote open a literal, so quotes inside comments or character
                // literals such as '"' start nothing.
                if (c == u'"') {
                    state = Str;
                    current.clear();
                } else if (c == u'\'')
                    state = Chr;
                else if (c == u'/' && next == u'/')
                    state = Line;
                else if (c == u'/' && next == u'*') {
                    state = Block;
                    ++i;
                }
                break;
            case Str:
                // An escape keeps the backslash and the next character undecoded, so an escaped
                // quote does not end the literal: "a\"b" gives a\"b.
                if (c == u'\\') {
                    current += c;
                    current += next;
                    ++i;
                } else if (c == u'"') {
                    // Adjacent literals are kept as separate texts, not joined.
                    texts << current;
                    state = Code;
                } else
                    current += c;
                break;
            case Chr:
                // Skipping the escaped character keeps '\'' from ending at its middle quote.
                if (c == u'\\')
                    ++i;
                else if (c == u'\'')
                    state = Code;
                break;
            case Line:
                if (c == u'\n') state = Code;
                break;
            case Block:
                if (c == u'*' && next == u'/') {
                    state = Code;
                    // Skips the slash of the closing pair.
                    ++i;
                }
                break;
        }
    }
    return texts;
}

TEST(ShownTexts, AreAllRepresentableInCodePage932) {
    int checked = 0;
    for (const char* area : {"editor", "setup"}) {
        // SOURCE_ROOT is pasted in as a string literal, and the walk takes every subdirectory of
        // both areas.
        QDirIterator it(QStringLiteral(SOURCE_ROOT "/") + QLatin1String(area),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            for (const QString& text : ShownTexts(path)) {
                // Only texts with a non-ASCII code unit are counted and checked; plain ASCII
                // always fits.
                if (!HasNonAscii(text)) continue;
                ++checked;
                EXPECT_TRUE(FitsCp932(text)) << path.toStdString() << ": " << text.toStdString();
            }
        }
    }
    // Keeps a scan that finds nothing, for example through a wrong root, from passing with no
    // checks.
    EXPECT_GT(checked, 50);  // the scan found the programs' Japanese texts
}

TEST(ShownTexts, TheCheckRejectsWhatCodePage932CannotHold) {
    EXPECT_TRUE(FitsCp932(QStringLiteral("仕掛け　　　エディター")));
    EXPECT_TRUE(FitsCp932(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞから")));
    // A character outside the basic plane, which code page 932 has no code for.
    EXPECT_FALSE(FitsCp932(QStringLiteral("🎣")));
    // é is in Latin-1 but not in code page 932, so a single-byte accented letter must also be
    // rejected.
    EXPECT_FALSE(FitsCp932(QString(QChar(0x00E9))));  // é
}

}  // namespace
