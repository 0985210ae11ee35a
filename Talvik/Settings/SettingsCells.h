#pragma once

#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QWidget>

#include "Core/Model/Enum/IntegrationService.h"

#include <functional>
#include <optional>

class UIActivityIndicatorView;
class UIImageView;
class UILabel;
class UISwitch;

// The header of a settings section: the section's icon in the edition's icon colour and its title.
class SettingSectionTitle : public QWidget, public Nibbable<SettingSectionTitle> {
    Q_OBJECT
public:
    SettingSectionTitle();
    UIImageView *icon = nullptr;
    UILabel *title = nullptr;

    void initialize(const std::optional<QString> &title, const std::optional<QString> &iconName);
};

// A settings row that shows one title.
class SettingsTitleCell : public UITableViewCell {
    Q_OBJECT
public:
    SettingsTitleCell();
    UILabel *title = nullptr;
};

class LogoutCell : public SettingsTitleCell, public Nibbable<LogoutCell> {
    Q_OBJECT
public:
    void initialize();
};

class SettingsBillingAccountCell : public SettingsTitleCell, public Nibbable<SettingsBillingAccountCell> {
    Q_OBJECT
public:
    void initialize();
};

// Usable only where the desktop has a program for "tel:" links, checked each time the row is shown.
class CallSupportCell : public SettingsTitleCell, public Nibbable<CallSupportCell> {
    Q_OBJECT
public:
    void initialize();
};

// Usable only where the desktop has a mail program, checked each time the row is shown.
class EmailSupportCell : public SettingsTitleCell, public Nibbable<EmailSupportCell> {
    Q_OBJECT
public:
    void initialize();
};

class FeedbackSupportCell : public SettingsTitleCell, public Nibbable<FeedbackSupportCell> {
    Q_OBJECT
public:
    void initialize();
};

// The linked service's row: its name, and On or Off once the server has said; a spinner until then.
class SettingsIntegrationCell : public UITableViewCell, public Nibbable<SettingsIntegrationCell> {
    Q_OBJECT
public:
    SettingsIntegrationCell();
    UILabel *title = nullptr;
    UILabel *status = nullptr;
    UIActivityIndicatorView *loadingIndicator = nullptr;
    std::optional<IntegrationService> service;

    void initialize(IntegrationService service);
    // Shows the state on the main queue.
    void handleResult(bool on);
    void prepareForReuse() override;

private:
    void showLoading();
    void stopLoading();
};
