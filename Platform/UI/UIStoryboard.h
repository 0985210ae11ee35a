#pragma once

#include "Platform/UI/UIRoute.h"
#include "Platform/UI/UITypeName.h"
#include "Platform/UI/UIViewController.h"

#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// One segue on its way: performed by code or by a control, handed to the source's prepare(for:sender:) before the
// destination is shown, and to the destination's unwind action when it unwinds.
class UIStoryboardSegue {
public:
    enum class Kind { show, presentModally, embed, unwind };

    UIStoryboardSegue(QString identifier, Kind kind, UIViewController *source,
                      std::shared_ptr<UIViewController> destination, std::any sender = {})
        : id(std::move(identifier))
        , segueKind(kind)
        , from(source)
        , to(std::move(destination))
        , senderObject(std::move(sender))
    {
    }

    QString identifier() const { return id; }
    Kind kind() const { return segueKind; }
    UIViewController *source() const { return from; }
    // For an unwind segue: the controller whose unwind action runs.
    UIViewController *destination() const { return to.get(); }
    std::shared_ptr<UIViewController> destinationPtr() const { return to; }
    template <class T>
    T *destinationAs() const
    {
        return dynamic_cast<T *>(to.get());
    }
    // What the segue was performed with; a typed input (UIRouteInput) has been handed to the destination already.
    const std::any &sender() const { return senderObject; }

private:
    QString id;
    Kind segueKind;
    UIViewController *from;
    std::shared_ptr<UIViewController> to;
    std::any senderObject;
};

// A storyboard written as code: the scenes of one feature by identifier (the controller's type name), the initial
// scene, the relationships of containers (a navigation controller's root, a tab bar's tabs) and the segues by
// identifier. A storyboard is built once, by its feature's descriptor, and shared by every controller made from it.
class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    using Factory = std::function<std::shared_ptr<UIViewController>()>;

    struct Segue {
        QString identifier;
        UIStoryboardSegue::Kind kind = UIStoryboardSegue::Kind::show;
        // A scene of this storyboard, or a factory for a controller that lives elsewhere.
        QString destination;
        Factory destinationFactory;
        std::optional<UIModalPresentationStyle> presentationStyle;
        std::optional<UIModalTransitionStyle> transitionStyle;
        bool animated = true;
        // For unwind segues: the action that the destination answers to.
        QString unwindAction;
    };

    class Builder;

    QString name() const { return storyboardName; }
    std::shared_ptr<UIViewController> instantiateInitialViewController() const;
    // An unknown identifier is a programming error.
    std::shared_ptr<UIViewController> instantiateViewController(const QString &identifier) const;
    template <class T>
    std::shared_ptr<T> instantiate() const
    {
        return std::dynamic_pointer_cast<T>(instantiateViewController(UITypeName::of<T>()));
    }
    bool hasScene(const QString &identifier) const { return scenes.count(identifier) > 0; }
    const Segue *segue(const QString &identifier) const;

    // The controller that an unwind with `action` started at `source` reaches, or none.
    static UIViewController *unwindDestination(UIViewController *source, const QString &action, const std::any &sender);

private:
    QString storyboardName;
    QString initial;
    std::map<QString, Factory> scenes;
    std::map<QString, QStringList> relationships;
    std::map<QString, Segue> segues;
};

class UIStoryboard::Builder {
public:
    explicit Builder(QString name);

    Builder &scene(const QString &identifier, Factory factory);
    template <class T>
    Builder &scene()
    {
        return scene(UITypeName::of<T>(), []() { return std::make_shared<T>(); });
    }
    Builder &initial(const QString &identifier);
    template <class T>
    Builder &initial()
    {
        return initial(UITypeName::of<T>());
    }
    // A navigation controller's root, or a tab bar's (or any container's) children, in order.
    Builder &relationship(const QString &container, const QStringList &children);
    template <class Navigation, class Root>
    Builder &root()
    {
        return relationship(UITypeName::of<Navigation>(), {UITypeName::of<Root>()});
    }

    Builder &segue(UIStoryboard::Segue segue);
    // Segues between two scenes, named source "->" destination.
    template <class From, class To>
    Builder &show()
    {
        return segue(make(identifier<From, To>(), UIStoryboardSegue::Kind::show, UITypeName::of<To>()));
    }
    template <class From, class To>
    Builder &presentModally(std::optional<UIModalPresentationStyle> style = {},
                            std::optional<UIModalTransitionStyle> transition = {})
    {
        UIStoryboard::Segue s =
            make(identifier<From, To>(), UIStoryboardSegue::Kind::presentModally, UITypeName::of<To>());
        s.presentationStyle = style;
        s.transitionStyle = transition;
        return segue(std::move(s));
    }
    template <class From, class To>
    Builder &embed()
    {
        return segue(make(identifier<From, To>(), UIStoryboardSegue::Kind::embed, UITypeName::of<To>()));
    }
    // An unwind from `From` to the nearest controller below it (a `To` in practice) that answers `action`.
    template <class From, class To>
    Builder &unwind(const QString &action)
    {
        UIStoryboard::Segue s = make(identifier<From, To>(), UIStoryboardSegue::Kind::unwind, {});
        s.unwindAction = action;
        return segue(std::move(s));
    }

    std::shared_ptr<UIStoryboard> build();

    template <class From, class To>
    static QString identifier()
    {
        return UITypeName::of<From>() + QStringLiteral("->") + UITypeName::of<To>();
    }

private:
    static UIStoryboard::Segue make(QString identifier, UIStoryboardSegue::Kind kind, QString destination)
    {
        UIStoryboard::Segue s;
        s.identifier = std::move(identifier);
        s.kind = kind;
        s.destination = std::move(destination);
        return s;
    }

    std::shared_ptr<UIStoryboard> board;
};
