// The result viewer: the items of one stored written attempt with their
// answers and verdicts, shown modally by the practice log. One instance,
// Form_Answer, created hidden at start.
#pragma once

#include <QDialog>

class TForm_Answer : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Answer(QWidget *parent = nullptr);
    ~TForm_Answer() override;

    // Shows the viewer modally; returns when it is closed.
    int ShowModal();
};

extern TForm_Answer *Form_Answer;
