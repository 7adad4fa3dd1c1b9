// The program's entry: everything happens in the interface's own main.
#include "ui/app.h"

int main(int argc, char** argv) { return ravelin::app::main(argc, argv); }
