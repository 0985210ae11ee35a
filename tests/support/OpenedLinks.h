#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Links the program hands to the desktop (browser, mail, dialer, messages, store), recorded instead of opened for as
// long as it lives.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    OpenedLinks();
    ~OpenedLinks() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};
