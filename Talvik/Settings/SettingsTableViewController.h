#pragma once

#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Model/Enum/NotificationType.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Login/UnauthorizedSegueable.h"
#include "Talvik/Settings/Integration/IntegrationStatus.h"
#include "Talvik/Settings/SettingsPreferences.h"
#include "Talvik/Settings/SupportCallable.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackCell.h"

#include <QPointer>

#include <optional>

class UISwitch;
class UITapGestureRecognizer;

// The relative's control panel: the linked social account, one switch per push preference, the support line and
// address, feedback with the call-quality switch, logout and the billing contact. The preferences and the linked
// account are asked for again each time the screen comes on.
class SettingsTableViewController : public UITableViewController,
                                    public SupportCallable,
                                    public UnauthorizedSegueable,
                                    public SeguePerformable,
                                    public FeedbackPrefrenceCellDelegate,
                                    public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    struct Section {
        static constexpr int integration = 0;
        static constexpr int notification = 1;
        static constexpr int support = 2;
        static constexpr int feedback = 3;
        static constexpr int other = 4;
    };

    SettingsTableViewController();

    // A linked service whose screen opens once this screen has appeared (once).
    std::optional<IntegrationService> integration;

    int integrationSectionRowsCount() const;
    const SettingsPreferences &preferences() const { return prefs; }
    const IntegrationStatus &status() const { return integrationStatus; }

    void onTapNavigationBar();
    void getNotificationPreferences();
    void presentLogoutAlertController();

    void unwindToSettingsTableViewController(UIStoryboardSegue &) { }

    int numberOfSections(UITableView &) override { return 5; }
    int numberOfRowsInSection(UITableView &, int section) override;
    QWidget *viewForHeaderInSection(UITableView &, int section) override;
    std::optional<int> heightForHeaderInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    void willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;
    // The call-feedback switch was flipped.
    void onValueChanged(UISwitch *uiSwitch) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void onValueChanged(NotificationType::Push type, bool on);
    void onCallQualityChanged(bool on);
    // Shows the preference in the row that shows it now, if one does.
    void reloadPreferenceRow(NotificationType::Push type);
    void reloadCallQualityRow();
    std::optional<IndexPath> callQualityRow() const;
    void openIntegration(IntegrationService service);
    void reloadIntegrationCells();

    SettingsPreferences prefs;
    IntegrationStatus integrationStatus;
    QPointer<UITapGestureRecognizer> barTapGestureRecognizer;
};
