#include "checked_output.h"
#include "menu.h"

int main() {
    guard_standard_streams();
    return run_menu();
}
