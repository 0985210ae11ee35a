#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

// Whether a label draws its text as markup, as the label itself decides.
inline bool drawsMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// What the labels and buttons under root (root too, when it is one) show a person, one entry each: a label's text as
// the characters it is or, when the label draws markup, what the markup draws. A label's breaks inside long words are
// left out.
inline QStringList shownTexts(const QWidget *root)
{
    QStringList shown;
    QList<const QLabel *> labels;
    if (const auto *label = qobject_cast<const QLabel *>(root))
        labels << label;
    for (const QLabel *label : root->findChildren<QLabel *>())
        labels << label;
    for (const QLabel *label : labels) {
        QString text = label->text();
        if (drawsMarkup(label)) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        shown << text.remove(QChar(0x200B));
    }
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        shown << button->text();
    return shown;
}

// Whether some label or button under root shows the text as the characters it is.
inline bool showsLiterally(const QWidget *root, const QString &text)
{
    for (const QString &shown : shownTexts(root))
        if (shown.contains(text))
            return true;
    return false;
}
