/*
 * Wraps a single on/off value as a request, with the factory as its entry point and a consumer
 * class giving access to the provider. VideochatAPI has a case of the same name for the same path,
 * so a change to the endpoint concerns both classes.
 */
#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// Whether the relative is asked about the quality of a call after it ends.
class VideochatFeedbackConfigAPI : public TessalyAPI {
public:
    static VideochatFeedbackConfigAPI updateFeedbackConfig(bool value) { return VideochatFeedbackConfigAPI(value); }

    bool value() const { return flag; }
    QString path() const override { return QStringLiteral("/videochat/update_feedback_config"); }
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    explicit VideochatFeedbackConfigAPI(bool value)
        : flag(value)
    {
    }
    bool flag;
};

class VideochatFeedbackConfigAPIConsumer {
public:
    virtual ~VideochatFeedbackConfigAPIConsumer() = default;
    virtual const APIProvider<VideochatFeedbackConfigAPI> &videochatFeedbackConfigApiProvider() const;
};
