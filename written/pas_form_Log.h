// The practice log: the written attempts of the bank, opened modally over the
// main window as the practice log or as the wrong-answer review. One instance,
// form_Log, created hidden at start.
#pragma once

#include <QDialog>

class Tform_Log : public QDialog {
    Q_OBJECT
public:
    explicit Tform_Log(QWidget *parent = nullptr);
    ~Tform_Log() override;

    // Shows the log modally; returns when it is closed.
    int ShowModal();
};

extern Tform_Log *form_Log;
