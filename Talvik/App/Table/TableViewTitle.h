#pragma once

#include "Talvik/App/Nib/Nibbable.h"

#include <QWidget>

#include <optional>

class UILabel;

// The big title that list screens show as the header of their table: made with `root()`, then `initialize(title)`.
class TableViewTitle : public QWidget, public Nibbable<TableViewTitle> {
    Q_OBJECT
public:
    TableViewTitle();

    // The title label; null when not connected, and initialising then does nothing.
    UILabel *title = nullptr;

    // No title clears the text.
    void initialize(const std::optional<QString> &title);
};
