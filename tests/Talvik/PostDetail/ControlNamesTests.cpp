#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/LocalizedString.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/PostDetail/MediaPlayerViewController.h"
#include "tests/support/NoAccount.h"
#include "tests/support/SilentRecording.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A language in which every text the program hands to Qt's translation comes back marked, so that a name that
// skipped translation shows as plain English.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return mark(QString::fromUtf8(sourceText));
    }
    static QString mark(const QString &text) { return QStringLiteral("\u27e6") + text + QStringLiteral("\u27e7"); }
    static bool isMarked(const QString &text)
    {
        return text.size() > 2 && text.startsWith(QChar(0x27e6)) && text.endsWith(QChar(0x27e7));
    }
};

// What a screen reader says the widget is.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

class ControlNames : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        forgetTheAccount();
        QCoreApplication::installTranslator(&translator);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator);
        if (player && player->isPictureInPictureActive())
            player->pictureInPictureWindow()->close();
        UITest::TearDown();
    }

    MarkingTranslator translator;
    std::shared_ptr<MediaPlayerViewController> player;
};

} // namespace

// Each control of the voice recordings, the full-screen player and the feed's bar has a name a screen reader can
// say, in the person's language: a catalogue text where the catalogue has one, else one that went through
// translation.
TEST_F(ControlNames, EveryControlIsNamedInThePersonsLanguage)
{
    QTemporaryDir dir;
    const QUrl recording = QUrl::fromLocalFile(silentRecording(dir, 5));

    WaveyAudioView voice;
    player = std::make_shared<MediaPlayerViewController>(recording);
    player->loadViewIfNeeded();
    const auto playing = [&](bool on) {
        on ? player->play() : player->pause();
        EXPECT_TRUE(waitUntil(
            [&] { return (player->player()->playbackState() == Platform::MediaPlayer::PlaybackState::playing) == on; },
            10s))
            << "playing " << on;
        settle();
    };

    auto feed = std::make_shared<FeedTableViewController>();
    show(std::make_shared<UINavigationController>(feed));
    settle();
    ASSERT_FALSE(feed->navigationItem().leftBarButtonItems().empty());

    struct Control {
        const char *what;
        std::function<QWidget *()> shown;
        // The catalogue text it is named by; none: a text of the program's own, translated.
        std::optional<QString> catalogue;
    };
    const Control controls[] = {
        {"voice: play", [&] { return voice.playButton; }, std::nullopt},
        {"voice: pause", [&] { return voice.pauseButton; }, std::nullopt},
        {"player: play",
         [&] {
             playing(false);
             return player->playButton();
         },
         LocalizedString::Post::playVideo()},
        {"player: pause",
         [&] {
             playing(true);
             return player->playButton();
         },
         std::nullopt},
        {"player: position", [&] { return player->seekSlider(); }, std::nullopt},
        {"player: volume", [&] { return player->volumeSlider(); }, std::nullopt},
        {"player: picture in picture", [&] { return player->pictureInPictureButton(); }, std::nullopt},
        {"picture in picture: its window",
         [&] {
             player->startPictureInPicture();
             settle();
             return player->pictureInPictureWindow();
         },
         std::nullopt},
        {"picture in picture: back",
         [&]() -> QWidget * {
             const auto buttons = player->pictureInPictureWindow()->findChildren<UIButton *>();
             return buttons.size() == 1 ? buttons.front() : nullptr;
         },
         std::nullopt},
        {"feed: refresh", [&] { return feed->navigationItem().leftBarButtonItems().front()->view(); }, std::nullopt},
    };

    for (const Control &control : controls) {
        SCOPED_TRACE(control.what);
        QWidget *widget = control.shown();
        ASSERT_TRUE(widget);
        const QString name = spokenName(widget);
        EXPECT_FALSE(name.isEmpty());
        if (control.catalogue) {
            EXPECT_EQ(name, *control.catalogue);
        } else {
            EXPECT_TRUE(MarkingTranslator::isMarked(name)) << "untranslated: " << name.toStdString();
        }
        // A button that shows a picture alone says the same to a mouse user, on hover.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString text = button->text();
            if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) {
                EXPECT_EQ(button->toolTip(), name);
            }
        }
    }
}
