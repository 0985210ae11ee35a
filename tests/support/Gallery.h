/*
 * Shows widgets on the shared phone screen, saves a picture of it and fails the test when the
 * geometry of a label, button or other widget does not fit. A test usually builds its content,
 * passes it to showScreen and then calls shoot, which grabs the screen and runs the checks over
 * the same widget tree. The font scale is the test parameter and is global, as is the screen, so
 * SetUp prepares both before a test creates widgets and TearDown hides the windows and puts the
 * scale back to 1.
 */
#pragma once

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>
#include <vector>

// Every component on the phone-sized screen at font scale 1 and 2, saved as
// <build>/screenshots/gallery-<scene>@<scale>x.png, with a check that no text is cut off and nothing reaches past
// the screen's 390-point width.
class GalleryTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        UIFont::setFontScale(GetParam());
        UIScreen::main().resize(TestScreenshots::screenSize());
        folder = TestScreenshots::folder();
    }
    void TearDown() override
    {
        // The screen is shared between tests, so every window on it is hidden, also those a test
        // opened besides `window`.
        for (const auto &shown : UIScreen::main().windows())
            shown->setHidden(true);
        window.reset();
        settle();
        UIFont::setFontScale(1.0);
    }
    // A screen in a navigation controller, filling the phone screen.
    std::shared_ptr<UIViewController> showScreen(const QString &title, QWidget *content = nullptr)
    {
        auto screen = std::make_shared<UIViewController>();
        screen->setTitle(title);
        if (content) {
            // The margins leave 390 - 16 - 16 = 358 points for the content on a 390-point screen,
            // and the stretch below takes the spare height so that the content is not pulled
            // taller.
            auto *column = new QVBoxLayout(screen->view());
            column->setContentsMargins(16, 16, 16, 16);
            column->addWidget(content);
            column->addStretch();
        }
        auto navigation = std::make_shared<UINavigationController>(screen);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        return screen;
    }

    // Texts that do not fit their widget, and widgets that reach past the screen.
    static QStringList problems(QWidget *root)
    {
        QStringList found;
        const QRect screen = UIScreen::main().widget()->rect();
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            // Hidden and zero-sized widgets show nothing, so their geometry would only give false
            // reports.
            if (!widget->isVisible() || widget->size().isEmpty())
                continue;
            // Mapped to the screen's coordinates, since a nested widget's own position is relative
            // to its parent and cannot be compared with the screen's edge.
            const QRect onScreen(widget->mapTo(UIScreen::main().widget(), QPoint()), widget->size());
            const QString name = QString::fromLatin1(widget->metaObject()->className());
            if (auto *label = qobject_cast<QLabel *>(widget);
                label && !label->text().isEmpty() && label->pixmap().isNull()) {
                const QRect inside = label->contentsRect();
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->fontMetrics().height();
                // Wrapping cannot break inside a word, so one long word can be clipped even when
                // the label is tall enough. One point of rounding is allowed: in a label 100 wide
                // inside, a piece of 101 passes and one of 102 is reported.
                bool wide = false;
                // On one line the whole text must fit; wrapped, every piece between break opportunities must.
                const QStringList pieces =
                    label->wordWrap()
                        ? label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]")), Qt::SkipEmptyParts)
                        : QStringList{label->text()};
                for (const QString &piece : pieces)
                    wide = wide || label->fontMetrics().horizontalAdvance(piece) > inside.width() + 1;
                // Height is compared with the whole label, because heightForWidth already counts
                // the label's margins.
                if (wide || needed > label->height() + 1)
                    found << QStringLiteral("%1 \"%2\" cut off").arg(name, label->text().left(30));
            }
            if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty()) {
                // A button that wraps its title needs the height for its width; others need the line's width.
                const bool cut = button->hasHeightForWidth()
                                     ? button->heightForWidth(button->width()) > button->height() + 1
                                     : button->fontMetrics().horizontalAdvance(button->text()) > button->width()
                                           || button->fontMetrics().height() > button->height();
                if (cut)
                    found << QStringLiteral("%1 \"%2\" cut off").arg(name, button->text().left(30));
            }
            // QRect::right() is left + width - 1, so a widget filling a 390-point screen ends at
            // 389; with the one point allowed, 390 passes and 391 is reported. Widgets that begin
            // at or beyond the right edge are left out, and the left edge is not checked.
            if (widget->parentWidget() && onScreen.right() > screen.right() + 1 && onScreen.left() < screen.right())
                found << QStringLiteral("%1 reaches past the screen (%2)").arg(name).arg(onScreen.right());
        }
        return found;
    }

    void shoot(const QString &scene)
    {
        settle();
        const QString path =
            QDir(folder).filePath(QStringLiteral("gallery-%1@%2x.png").arg(scene).arg(GetParam(), 0, 'f', 0));
        // The picture is saved before the checks, and both use EXPECT, so a failing scene still
        // leaves its picture and the test goes on to its next scene.
        EXPECT_TRUE(UIScreen::main().widget()->grab().save(path)) << path.toStdString();
        const QStringList found = problems(UIScreen::main().widget());
        EXPECT_TRUE(found.isEmpty()) << scene.toStdString() << ": " << found.join(QStringLiteral("; ")).toStdString();
    }

    // A scrolling column of widgets for a screen.
    static QWidget *column(const std::vector<QWidget *> &widgets, int spacing = 12)
    {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        // No margins here, as showScreen already puts 16 points around its content.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
        for (QWidget *widget : widgets)
            layout->addWidget(widget);
        // Returned without a parent: the box owns the widgets, and the caller owns the box until a
        // layout takes it, as in showScreen.
        return box;
    }

    QString folder;
    // Empty until showScreen runs; a second call in the same test replaces the window held here.
    std::shared_ptr<UIWindow> window;
};
