// The creation of the data module and the forms at start; see creation_steps.h.
#include "shell/creation_steps.h"

#include "platform/core/first_paint.h"
#include "platform/core/guard.h"
#include "shell/main.h"

void RunCreationSteps(const QList<CreationStep> &steps, qsizetype atOnce)
{
    for (qsizetype i = 0; i < qMin(atOnce, steps.size()); ++i)
        platform::guard(steps[i].create);
    auto hidden = [steps, atOnce] {
        for (qsizetype i = atOnce; i < steps.size(); ++i)
            platform::guard(steps[i].create);
    };
    if (MainForm)
        platform::afterFirstPaint(MainForm, hidden, 500);
    else
        hidden();
}
