#pragma once

#include "Platform/UI/FocusLoan.h"
#include "Platform/UI/UIViewController.h"

#include <QPointer>

#include <memory>

// The base of the modal cards: a white rounded card with a soft shadow, centred vertically over the dimmed screen
// beneath. A click beside the card (or Esc) closes a cancellable card, and goes to performAction() on any other.
class ModalViewController : public UIViewController {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 20;
    static constexpr int sideInset = 24;

    bool isCancellable = true;

    QWidget *content() const { return card; }
    // Lays the view out as the card; a second card is added beside the first, and none changes nothing.
    void setContent(QWidget *content);

    void didTapBackground();
    virtual void performAction() { }

    // Presents a new card of the given type over the screen, cross-dissolving, with the screen left beneath it.
    template <class Card>
    static std::shared_ptr<Card> show(UIViewController &on, bool isCancellable = true)
    {
        auto card = std::make_shared<Card>();
        prepare(*card, isCancellable);
        on.present(card, true);
        return card;
    }

protected:
    // Sets a card up as show() does, for a card that needs its own fields set before it is presented.
    static void prepare(ModalViewController &card, bool isCancellable);
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void placeCards();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> card;
    std::vector<QPointer<QWidget>> cards;
    FocusLoan keyboard;
};
