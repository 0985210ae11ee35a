#pragma once

#include "Platform/UI/UITypeName.h"

// A view, cell or header written as code in place of an interface file: its name is its type name (also the
// reuse identifier of a cell), and `root()` makes a new one each time a screen needs one. Cells register with
// `tableView->registerCell<Cell>()` and come back with `dequeue<Cell>(indexPath)`.
template <class T>
struct Nibbable {
    static QString name() { return UITypeName::of<T>(); }
    static T *root() { return new T(); }
};
