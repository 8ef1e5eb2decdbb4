/*
 * Sets up the application object: the constructor installs the UI font and Qt's Japanese
 * translations, and notify sends any exception escaping an event handler to the error box. The
 * title lives behind SetProgramTitle and ProgramTitle. The first catalogue that loads is installed
 * together with a FileTypeNames forwarder reading from the same catalogue.
 */
#include "platform/core/Application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/core/Title.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    InstallUiFont();  // after the font substitutions, which it installs
    InstallQtTranslations();
}

void Application::SetTitle(const QString& title) { SetProgramTitle(title); }

QString Application::Title() { return ProgramTitle(); }

void Application::ShowException(const QString& message) {
    MessageBoxRequest r;
    r.kind = BoxKind::Error;
    r.caption = ProgramTitle();
    r.text = message;
    r.buttons = {QStringLiteral("OK")};
    ShowMessageBox(r);
}

void Application::ReportCurrentException() { ShowException(CurrentExceptionText()); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // True marks the event as handled, so the loop goes on after the box.
        return true;
    }
}

namespace {
// The file type names of the file dialog's list ("Folder", "Drive", "%1
// File") moved to another context in Qt 6; the Japanese catalogue still has
// them under the file dialog's.
class FileTypeNames : public QTranslator {
public:
    FileTypeNames(const QTranslator* catalogue, QObject* parent) : QTranslator(parent), catalogue_(catalogue) {}
    // It holds no messages of its own, so this override keeps it from counting as empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        // A null string means no translation here, which leaves the lookup to the next installed
        // translator or the source text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
        return catalogue_->translate("QFileDialog", source, disambiguation, n);
    }

private:
    const QTranslator* catalogue_;
};
}  // namespace

bool InstallQtTranslations() {
    static bool loaded = false;
    if (loaded) return true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_ja", "qt_ja"}) {
        // Parented to qApp, a loaded translator lives as long as the application; one that fails
        // to load is deleted before the next name is tried.
        auto* translator = new QTranslator(qApp);
        if (translator->load(QString::fromLatin1(name), dir)) {
            QCoreApplication::installTranslator(translator);
            QCoreApplication::installTranslator(new FileTypeNames(translator, qApp));
            // Only a success is remembered, so after a failure a later call searches again.
            loaded = true;
            return true;
        }
        delete translator;
    }
    return false;
}

void InstallUiFont() {
    InstallFontSubstitutions();
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック")});
    QApplication::setFont(f);
}

}  // namespace platform
