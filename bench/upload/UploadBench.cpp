// One large file posted through the app's upload road (multipart body written to a file, then sent by the transfer
// queue) and by `curl -F`, alternately, to a loopback server that discards the body. Prints the throughput of each,
// the road's share of curl's, and how far the resident memory grew during the road's runs.
// Usage: talvik-upload-bench [MiB, default 1024] [rounds, default 3]
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Shared/EnvConfig.h"
#include "Shared/PlatformConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A minimal HTTP server: reads the head, answers 100-continue when asked, reads and discards the body, answers
// with a media.
class DiscardServer {
public:
    // The listening socket is fully set up before the thread starts, because serve() uses it at
    // once. A client that connects before the first accept waits in the listen queue.
    DiscardServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Zeroing the address leaves the port at 0, which asks the system for a free one;
        // getsockname below reads back which it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        portNumber = ntohs(address.sin_port);
        thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set, then shutting the listener down wakes a blocked accept
    // with an error, so that serve() returns and the join can finish. Destroying a thread that is
    // still joinable would end the program.
    ~DiscardServer()
    {
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }
    int port() const { return portNumber; }

private:
    // Handles one connection at a time, from head to reply, and closes it before accepting the
    // next.
    void serve()
    {
        std::vector<char> buffer(4 * 1024 * 1024);
        while (!stopping) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string head;
            long long received = 0;
            // The head may arrive in several pieces, so the whole text so far is searched for the
            // blank line. The last piece can already carry the first bytes of the body.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                head.append(buffer.data(), size_t(n));
            }
            const size_t end = head.find("\r\n\r\n");
            // Header names are case-insensitive, so the search runs on a lowercase copy.
            std::string lower = head.substr(0, end);
            for (char &c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            const size_t lengthAt = lower.find("content-length:");
            // The 15 skips "content-length:" itself, and atoll skips the space after it:
            // "content-length: 512" gives 512. Without the header the length is 0 and no body is
            // awaited.
            const long long length = lengthAt == std::string::npos ? 0 : std::atoll(lower.c_str() + lengthAt + 15);
            // A client that sent this header holds its body back for the interim reply; leaving it
            // unanswered would add the client's wait to its measured time.
            if (lower.find("expect: 100-continue") != std::string::npos) {
                const char *goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                ::send(client, goOn, std::strlen(goOn), 0);
            }
            // Counts the body bytes that came with the head, the 4 being the blank line's
            // characters. With 1000 bytes read and the head ending at 296, 700 are already
            // received; forgetting them would leave the loop below waiting for bytes that never
            // come.
            received = end == std::string::npos ? 0 : (long long)(head.size() - end - 4);
            while (received < length) {
                const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                received += n;
            }
            const std::string body = R"({"result":1000,"media":{"id":1,"key":"k","type":"image/jpeg"}})";
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                      "Content-Length: "
                                      + std::to_string(body.size()) + "\r\n\r\n" + body;
            ::send(client, reply.data(), reply.size(), 0);
            ::close(client);
        }
    }

    int listener = -1;
    int portNumber = 0;
    // Atomic because the destructor sets it on one thread while serve() reads it on another.
    std::atomic<bool> stopping = false;
    std::thread thread;
};

// Takes the number from a line such as "VmRSS:   123456 kB", here 123456. Returns 0 when the file
// cannot be opened or has no such line.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QTemporaryDir home;
    // Points the app's shared container at the temporary folder, which is removed with its
    // contents when main returns.
    qputenv(Platform::configuration().sharedContainerVariable.constData(), home.path().toUtf8());
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qint64 mebibytes = arguments.size() > 1 ? arguments.at(1).toLongLong() : 1024;
    const int rounds = arguments.size() > 2 ? arguments.at(2).toInt() : 3;

    DiscardServer server;
    // Set before the base URL is asked for below, so that the address can take in the server's
    // port.
    EnvConfig::setLocalPortOverride(server.port());
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(QStringLiteral("bench-session")); });
    const QString location = EnvConfig::baseUrlTessaly() + QStringLiteral("/media/upload/bench");

    const QString media = home.filePath(QStringLiteral("media.jpg"));
    {
        QFile file(media);
        file.open(QIODevice::WriteOnly);
        QByteArray chunk(1024 * 1024, '\0');
        // Since 31 is odd, the pattern runs through all 256 byte values before it repeats. Writing
        // the same 1 MiB chunk over and over keeps the file's size out of this process's memory.
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 31 + 7);
        for (qint64 i = 0; i < mebibytes; ++i)
            file.write(chunk);
    }
    const double bytes = double(mebibytes) * 1024 * 1024;
    std::printf("file %lld MiB, loopback server on port %d\n", (long long)mebibytes, server.port());

    // Creates the shared manager ahead of the baseline, so that its set-up does not count as
    // growth.
    MediaUploadManager::shared();
    const long baseline = residentKiB();
    // Starts at the baseline, so the growth printed is never negative. Only the sampler writes it
    // afterwards, which is why a separate load and store are enough.
    std::atomic<long> peak = baseline;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), residentKiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    double bestRoad = 0, bestTransfer = 0, bestCurl = 0;
    for (int round = 0; round < rounds; ++round) {
        // The road: body file written, then sent by the queue.
        QElapsedTimer timer;
        timer.start();
        // 0 stands for no status seen yet; the first upload status notification of the round sets
        // it, and later ones leave it alone.
        qint64 transferStart = 0;
        QEventLoop loop;
        bool ok = false;
        MediaUploadRequest request(APIUserContext::current(), MediaUpload(QUrl::fromLocalFile(media), MediaType::image),
                                   UploadMediaMode::silent, QStringLiteral("bench"));
        // The observer refers to this round's local variables, so it is removed below before they
        // go out of scope.
        const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::mediaUploadStatus(), [&](const Platform::Notification &) {
                if (!transferStart)
                    transferStart = timer.nsecsElapsed();
            });
        request.multipartRequest(
            location, [&](const Media &) { ok = true; },
            [](const MediaUploadRequestError &e) { std::printf("road failed: %s\n", qPrintable(e.message)); },
            [&] { loop.quit(); });
        loop.exec();
        Platform::NotificationCenter::defaultCenter().removeObserver(observer);
        const double roadSeconds = double(timer.nsecsElapsed()) / 1e9;
        // The time from the first status to the end: a road of 4 s with its first status at 1.5 s
        // gives 2.5 s. With no status at all it equals the road's time.
        const double transferSeconds = double(timer.nsecsElapsed() - transferStart) / 1e9;

        QProcess curl;
        QElapsedTimer curlTimer;
        curlTimer.start();
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-F"),
                    QStringLiteral("data=@") + media + QStringLiteral(";type=image/jpeg"), QStringLiteral("-F"),
                    QStringLiteral("mode=silent"), QStringLiteral("-F"), QStringLiteral("session=bench-session"),
                    location});
        // -1 waits without limit; the default of 30 seconds could cut the measurement of a large
        // file short. The time includes starting the curl process.
        curl.waitForFinished(-1);
        const double curlSeconds = double(curlTimer.nsecsElapsed()) / 1e9;

        // These are megabytes of 10^6 bytes, though the size is given in MiB: 1024 MiB in 2 s is
        // about 537 MB/s.
        const double road = bytes / roadSeconds / 1e6, transfer = bytes / transferSeconds / 1e6,
                     viaCurl = bytes / curlSeconds / 1e6;
        // Each best is kept on its own, so the shares printed at the end may compare different
        // rounds.
        bestRoad = std::max(bestRoad, road);
        bestTransfer = std::max(bestTransfer, transfer);
        bestCurl = std::max(bestCurl, viaCurl);
        std::printf("round %d: road %s %.0f MB/s (transfer alone %.0f MB/s), curl -F %.0f MB/s\n", round + 1,
                    ok ? "ok" : "FAILED", road, transfer, viaCurl);
    }
    // The sampler is stopped and joined before the peak is printed, so the value is final and the
    // thread no longer uses main's variables.
    sampling = false;
    sampler.join();
    std::printf("best: road %.0f MB/s = %.2f of curl; transfer alone %.0f MB/s = %.2f of curl; curl %.0f MB/s\n",
                bestRoad, bestRoad / bestCurl, bestTransfer, bestTransfer / bestCurl, bestCurl);
    std::printf("resident memory: %ld KiB before, %ld KiB at most: growth %.1f MiB\n", baseline, peak.load(),
                double(peak.load() - baseline) / 1024);
    return 0;
}
