#pragma once
// Walks the accessible tree of a window as assistive technology sees it.

#include <QAccessible>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// The roles of nodes a user acts on; each needs a name.
inline bool IsInteractive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::Tree:
        case QAccessible::TreeItem:
        case QAccessible::Table:
        case QAccessible::PageTab:
        case QAccessible::MenuItem:
        case QAccessible::Canvas:
        case QAccessible::Grouping: return true;
        default: return false;
    }
}

struct AccessibleNode {
    QAccessibleInterface* iface;
    bool showing;      // it and every node above it are visible
    std::string path;  // roles and names from the window down, for messages
};

// Every node under the window's own, in tree order.
inline std::vector<AccessibleNode> AccessibleNodes(QWidget* window) {
    std::vector<AccessibleNode> nodes;
    std::function<void(QAccessibleInterface*, bool, const std::string&, int)> walk =
        [&](QAccessibleInterface* iface, bool showing, const std::string& above, int depth) {
            if (!iface || !iface->isValid() || depth > 40) return;
            const bool shown = showing && !iface->state().invisible;
            const std::string path =
                above + "/" + std::to_string(iface->role()) + ":" + iface->text(QAccessible::Name).toStdString();
            nodes.push_back({iface, shown, path});
            for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), shown, path, depth + 1);
        };
    walk(QAccessible::queryAccessibleInterface(window), true, "", 0);
    return nodes;
}

// The showing interactive nodes without a name, by path.
inline std::vector<std::string> UnnamedControls(QWidget* window) {
    std::vector<std::string> unnamed;
    for (const AccessibleNode& n : AccessibleNodes(window))
        if (n.showing && IsInteractive(n.iface->role()) && n.iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(n.path);
    return unnamed;
}

// Whether assistive technology is told that `w` shows.
inline bool ExposedAsShowing(QWidget* window, QWidget* w) {
    for (const AccessibleNode& n : AccessibleNodes(window))
        if (n.iface->object() == w) return n.showing;
    return false;
}

}  // namespace test_support
