// The least a cold start to the feed's first paint can cost with this toolkit, measured beside the empty window:
// only the work the feed's first paint cannot do without, with nothing of the app around it. It reads a stored
// page of 20 posts from SQLite and parses it, makes the locale's date-time format and formats the posts' dates,
// and draws one line of feed text in each of the nine fonts (pixel size and weight) the feed's first paint
// loads. No widgets beyond the window, no layouts, no styles, no images.
#include "bench/startup/FirstPaintMark.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>
#include <unicode/datefmt.h>

#include <memory>

namespace {

struct Face {
    int pixelSize;
    bool bold;
};

constexpr Face faces[] = {{17, true}, {31, true},  {18, false}, {10, true}, {12, false},
                          {15, true}, {14, false}, {12, true},  {15, false}};

QByteArray page()
{
    QJsonArray posts;
    for (int i = 0; i < 20; ++i) {
        QJsonObject author{{"id", 2}, {"firstname", "Maren"}, {"lastname", "Halvorsen"}};
        QJsonArray comments;
        for (int c = 0; c < 2; ++c)
            comments.append(QJsonObject{
                {"id", i * 10 + c}, {"text", "Lovely!"}, {"author", author}, {"posted", "2026-12-01T10:00:00Z"}});
        posts.append(QJsonObject{{"id", 1000 + i},
                                 {"summary", QStringLiteral("A day in the garden, %1").arg(i)},
                                 {"media", QJsonObject{{"key", QStringLiteral("bench-%1").arg(i)}}},
                                 {"author", author},
                                 {"posted", "2026-12-01T10:00:00Z"},
                                 {"comments", comments},
                                 {"total_comments", 2}});
    }
    return QJsonDocument(posts).toJson(QJsonDocument::Compact);
}

// Reads the stored page, writing it first when this machine has none yet.
QJsonArray storedPage()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    sqlite3 *db = nullptr;
    QJsonArray posts;
    if (sqlite3_open(QDir(folder).filePath(QStringLiteral("floor.sqlite")).toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return posts;
    }
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, value BLOB)", nullptr, nullptr, nullptr);
    const auto read = [&] {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = 'recent_posts'", -1, &statement, nullptr);
        QByteArray bytes;
        if (sqlite3_step(statement) == SQLITE_ROW)
            bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return bytes;
    };
    QByteArray bytes = read();
    if (bytes.isEmpty()) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO store VALUES ('recent_posts', ?)", -1, &statement, nullptr);
        const QByteArray written = page();
        sqlite3_bind_blob(statement, 1, written.constData(), int(written.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
        bytes = read();
    }
    sqlite3_close(db);
    return QJsonDocument::fromJson(bytes).array();
}

QStringList postedTexts(const QJsonArray &posts)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    QStringList texts;
    for (const QJsonValue &post : posts) {
        icu::UnicodeString text;
        const double posted =
            double(QDateTime::fromString(post[QLatin1String("posted")].toString(), Qt::ISODate).toMSecsSinceEpoch());
        if (format)
            format->format(posted, text);
        texts << QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    }
    return texts;
}

class Window : public QWidget {
public:
    QStringList lines;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        int y = 0;
        for (int i = 0; i < int(std::size(faces)); ++i) {
            QFont font;
            font.setPixelSize(faces[i].pixelSize);
            font.setWeight(faces[i].bold ? QFont::Bold : QFont::Normal);
            painter.setFont(font);
            y += faces[i].pixelSize * 2;
            painter.drawText(12, y, lines.value(i % lines.size()));
        }
        QTimer::singleShot(0, qApp, [] {
            printFirstPaintMark();
            QApplication::quit();
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik-startup-floor"));
    const QJsonArray posts = storedPage();
    const QStringList posted = postedTexts(posts);
    Window window;
    for (int i = 0; i < posts.size() && i < 9; ++i) {
        const QJsonObject post = posts[i].toObject();
        const QJsonObject author = post[QLatin1String("author")].toObject();
        window.lines << QStringLiteral("%1 %2 · %3 · %4 · View %5 comments")
                            .arg(author[QLatin1String("firstname")].toString(),
                                 author[QLatin1String("lastname")].toString(),
                                 post[QLatin1String("summary")].toString(), posted.value(i))
                            .arg(post[QLatin1String("total_comments")].toInt());
    }
    if (window.lines.isEmpty())
        window.lines << QStringLiteral("No stored page");
    window.resize(390, 844);
    window.show();
    return QApplication::exec();
}
