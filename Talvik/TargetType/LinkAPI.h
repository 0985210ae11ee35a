/*
 * Describes the requests for linked social accounts. A static factory picks the kind and stores
 * the values that kind needs; path() and parameters() later switch on it, and a consumer class
 * supplies the provider.
 */
#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The relative's linked social accounts: the list, linking with the network's token, and switching a link off.
class LinkAPI : public TessalyAPI {
public:
    enum class Case { disable, facebook, list };

    static LinkAPI disable(qint64 linkID)
    {
        LinkAPI api(Case::disable);
        api.linkID = linkID;
        return api;
    }
    static LinkAPI facebook(QString token, bool reEnable)
    {
        LinkAPI api(Case::facebook);
        api.token = std::move(token);
        api.reEnable = reEnable;
        return api;
    }
    static LinkAPI list() { return LinkAPI(Case::list); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;
    bool onlyReads() const override { return kind == Case::list; }

private:
    // Private, so a request comes from a factory that also fills its values.
    explicit LinkAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
    // Sent only by a disable request; the 0 in other kinds never leaves the object.
    qint64 linkID = 0;
    QString token;
    bool reEnable = false;
};

class LinkAPIConsumer {
public:
    virtual ~LinkAPIConsumer() = default;
    virtual const APIProvider<LinkAPI> &linkApiProvider() const;
};
