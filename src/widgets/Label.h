#pragma once
// A bold text label that sizes itself to its text, growing to the right. After
// the first attach the owner may replace the text through field(), which the
// label's art owns.
#include <QString>

#include "widgets/ArtControl.h"

class Label : public ArtControl {
public:
    explicit Label(QString text = {});

    TextField* field() const { return field_; }

protected:
    void build() override;

private:
    QString text_;
    TextField* field_;
};
