#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <string>

// The buttons on show under root that carry only a picture (or a stand-in symbol) and lack a tooltip or an
// accessible name, as "class 'text' in parent-class" joined by commas. A keyboard or screen-reader user cannot tell what such a
// button does.
inline std::string unnamedIconButtons(const QWidget *root)
{
    QStringList found;
    if (!root)
        return {};
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(root) || !root->isVisible())
            continue;
        const QString text = button->text();
        bool words = false;
        for (const QChar c : text)
            words = words || c.isLetterOrNumber();
        const auto *tool = qobject_cast<const QToolButton *>(button);
        const bool iconOnly =
            !words || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull());
        if (iconOnly && (button->accessibleName().isEmpty() || button->toolTip().isEmpty()))
            found << QStringLiteral("%1 '%2' in %3")
                         .arg(QString::fromLatin1(button->metaObject()->className()), text,
                              QString::fromLatin1(button->parentWidget()->metaObject()->className()));
    }
    return found.join(QStringLiteral(", ")).toStdString();
}
