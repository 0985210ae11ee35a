// The module that uploads with libcurl (see Uploading.h).
#include "Platform/Network/Uploading/Uploading.h"

#include <curl/curl.h>

#include <cstdio>

namespace Platform::Uploading {

namespace {

// Large reads keep the worker's wake-ups few; the body never sits in memory beyond this buffer.
constexpr long uploadBufferSize = 2 * 1024 * 1024;
// A reply larger than this is not an answer of ours; it is cut.
constexpr qsizetype replyLimit = 4 * 1024 * 1024;

// The body files, read one after the other.
struct BodyReader {
    // Holds C-string paths for fopen; the list is shared out of the request and read in order.
    QList<QByteArray> paths;
    // Starts before the first path, since openNext() steps forward before it looks.
    int index = -1;
    FILE *file = nullptr;

    ~BodyReader()
    {
        if (file)
            std::fclose(file);
    }
    // Closes the current file and opens the next. False has two meanings that readBody() tells
    // apart by index: at paths.size() the list is used up, below it a file could not be opened.
    bool openNext()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
        if (++index >= paths.size())
            return false;
        file = std::fopen(paths.at(index).constData(), "rb");
        return file != nullptr;
    }
};

// Fills curl's buffer across file borders, so the files arrive as one unbroken body. With 10 bytes
// wanted, 4 left in the first file and plenty in the second, it reads 4, opens the second, reads 6
// and returns 10. Once the last file is used up, file is null and the result is 0, which curl
// takes as the end.
size_t readBody(char *buffer, size_t size, size_t count, void *target)
{
    auto *reader = static_cast<BodyReader *>(target);
    const size_t wanted = size * count;
    size_t total = 0;
    while (total < wanted && reader->file) {
        const size_t n = std::fread(buffer + total, 1, wanted - total, reader->file);
        total += n;
        // A short read is either an error or the end of this file. A file that ends exactly as the
        // buffer fills stays open; the next call reads 0 bytes from it and moves on.
        if (total < wanted) {
            if (std::ferror(reader->file))
                return CURL_READFUNC_ABORT;
            if (!reader->openNext() && reader->index < reader->paths.size())
                return CURL_READFUNC_ABORT;
        }
    }
    return total;
}

// Returning fewer bytes than were offered makes curl end the transfer with an error, so an
// oversized reply leaves answered false and error set. The pieces gathered before that stay in
// reply.
size_t writeReply(char *data, size_t size, size_t count, void *target)
{
    auto *outcome = static_cast<Outcome *>(target);
    const size_t length = size * count;
    if (outcome->reply.size() + qsizetype(length) > replyLimit)
        return 0;
    outcome->reply.append(data, qsizetype(length));
    return length;
}

// Turns curl's order (whole, sent) into the order Progress takes (sent, whole); the two unnamed
// values count the download. A nonzero result makes curl abort the transfer. The function must not
// be empty, as calling an empty std::function throws.
int onProgress(void *target, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    return (*static_cast<const Progress *>(target))(qint64(sent), qint64(total)) ? 0 : 1;
}

} // namespace

// The module's object, made by Qt's plug-in loader.
class CurlUploader final : public QObject, public Uploader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_UPLOADING_UPLOADER_IID)
    Q_INTERFACES(Platform::Uploading::Uploader)
public:
    void perform(const Request &request, const Progress &progress, Outcome &outcome) override;
};

void CurlUploader::perform(const Request &request, const Progress &progress, Outcome &outcome)
{
    // A function-local static is set up once even when several threads arrive together, and its
    // result stays for the life of the process.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        outcome.error = QStringLiteral("The upload library did not start.");
        return;
    }
    BodyReader body;
    body.paths = request.bodyPaths;
    // Opening the first file here reports its absence before any connection is made. A later file
    // that cannot be opened shows only during the transfer, as an abort from readBody().
    if (body.paths.isEmpty() || !body.openNext()) {
        outcome.error = QStringLiteral("The body file is missing.");
        return;
    }

    CURL *curl = curl_easy_init();
    curl_slist *headers = nullptr;
    for (const QByteArray &line : request.headerLines)
        headers = curl_slist_append(headers, line.constData());
    // The body goes at once, without waiting for a go-ahead.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Announced as the body's length, so size has to equal the bytes of all the body files
    // together.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.size));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
    // curl keeps bare pointers to body, outcome and progress; all three outlive the blocking
    // curl_easy_perform() below.
    curl_easy_setopt(curl, CURLOPT_READDATA, &body);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferSize);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &outcome);
    // curl calls no progress function unless this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    // Keeps curl from using signals for its timeouts, which matters because perform() may run on
    // any thread of the program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled connection fails instead of holding the queue for ever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit above: less than 1 byte a second for 120 seconds ends the transfer
    // with an error.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);

    const CURLcode code = curl_easy_perform(curl);
    // OK means that a reply came, not that the server accepted the upload: a 500 also ends here,
    // with answered true, statusCode 500 and error empty.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        outcome.statusCode = int(status);
        outcome.answered = true;
    } else {
        outcome.error = QString::fromUtf8(curl_easy_strerror(code));
    }
    // curl does not copy the header list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

} // namespace Platform::Uploading

#include "Uploading.moc"
