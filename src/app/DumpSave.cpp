/*
 * Prints a save file through SaveJson, with the JSON on stdout and errors on stderr.
 */
#include "app/DumpSave.h"

#include <iostream>

#include "save/SaveJson.h"

int DumpSaveFile(const std::string& path) { return SaveJson::Dump(path, std::cout, std::cerr); }
