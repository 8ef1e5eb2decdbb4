/*
 * Every message box goes through ShowMessageBox. When a test hook is set, the hook answers the
 * request. Otherwise a modal QMessageBox is built from the request and returns the index of the
 * clicked button. ShowMessage captions its box with the program title.
 */
#include "platform/core/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/core/Title.h"

namespace platform {

namespace {
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int ShowMessageBox(const MessageBoxRequest& request, QWidget* parent) {
    // The hook answers in place of the box, so no modal loop runs.
    if (Hook()) return Hook()(request);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    // The detail is HTML-escaped first, so its own brackets show as text.
    if (!request.detail.isEmpty())
        box.setInformativeText(QStringLiteral("<small>") +
                               request.detail.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                               QStringLiteral("</small>"));
    switch (request.kind) {
        case BoxKind::Message: box.setIcon(QMessageBox::NoIcon); break;
        case BoxKind::Error: box.setIcon(QMessageBox::Critical); break;
        case BoxKind::Warning: box.setIcon(QMessageBox::Warning); break;
    }
    // With no buttons given, one OK button is made, so made is never empty and made[chosen] below
    // is valid.
    QStringList buttons = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    std::vector<QAbstractButton*> made;
    for (const QString& text : buttons)
        made.push_back(box.addButton(text, made.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    // An out-of-range default falls back to the first button: defaultButton 5 with two buttons
    // picks index 0.
    const size_t chosen = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < made.size()
                              ? static_cast<size_t>(request.defaultButton)
                              : 0;
    box.setDefaultButton(static_cast<QPushButton*>(made[chosen]));
    if (request.escapeButton >= 0 && static_cast<size_t>(request.escapeButton) < made.size())
        box.setEscapeButton(made[static_cast<size_t>(request.escapeButton)]);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return static_cast<int>(i);
    return -1;
}

void ShowMessage(const QString& text, QWidget* parent) {
    MessageBoxRequest r;
    r.kind = BoxKind::Message;
    r.caption = ProgramTitle();
    r.text = text;
    r.buttons = {QStringLiteral("OK")};
    ShowMessageBox(r, parent);
}

}  // namespace platform
