// opexam's program block: the data module and the operation test's forms in
// their order (opexam_forms.cpp), run until the main window closes or the
// notice for an unknown candidate number halts the program.
#include "operation/opexam_forms.h"
#include "shell/program.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, OpexamForms());
}
