#pragma once

#include "Ombrine/Share/ShareAttachment.h"

#include <QList>

#include <memory>

namespace Ombrine {

// What the host shared, with one caption for all of it. The share screen and the progress screen hold the same
// model, so the caption typed is the caption uploaded.
class ShareModel {
public:
    explicit ShareModel(QList<std::shared_ptr<ShareAttachment>> attachments)
        : list(std::move(attachments))
    {
    }

    const QList<std::shared_ptr<ShareAttachment>> &attachments() const { return list; }
    bool containsUrlAttachment() const;
    bool containsInvalidAttachment() const;

private:
    QList<std::shared_ptr<ShareAttachment>> list;
};

} // namespace Ombrine
