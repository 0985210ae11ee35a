#pragma once

#include <QString>

#include <typeinfo>

// The bare name of a C++ type as the screens' naming rules use it (segue identifiers, storyboard scenes, cell
// reuse identifiers): no namespace, no template arguments. "App::FeedTableViewController" gives
// "FeedTableViewController".
namespace UITypeName {

QString of(const std::type_info &type);

template <class T>
QString of()
{
    return of(typeid(T));
}

// The dynamic type of an object, so a subclass answers with its own name.
template <class T>
QString ofObject(const T &object)
{
    return of(typeid(object));
}

} // namespace UITypeName
