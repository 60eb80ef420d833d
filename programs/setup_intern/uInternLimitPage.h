// The internal set-up window's limit page, which this family keeps hidden: the limits are edited
// on the recording page.
#pragma once

#include <QWidget>

namespace axo::intern {

// The limit table, which this family keeps hidden.
class TLimitPage : public QWidget {
public:
    explicit TLimitPage(QWidget* parent);
};

}  // namespace axo::intern
