// The practice log window: created hidden, shown modally by the review module.
#include "written/pas_form_Log.h"

Tform_Log *form_Log = nullptr;

Tform_Log::Tform_Log(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_Log"));
    resize(659, 469);
}

Tform_Log::~Tform_Log()
{
    if (form_Log == this)
        form_Log = nullptr;
}

int Tform_Log::ShowModal()
{
    return exec();
}
