// penexam's program block: the data module and the written test's forms in
// their order (penexam_forms.cpp), run until the main window closes.
#include "shell/program.h"
#include "written/penexam_forms.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, PenexamForms());
}
