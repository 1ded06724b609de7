// Which device a COM port opens in the tests: every mapping the tests make
// goes through here, and one call undoes them all. The tests' processes
// never read the user's own ports file: they have one of their own.
#ifndef TESTS_SUPPORT_COMMAP_H
#define TESTS_SUPPORT_COMMAP_H

#include <string>

// Points COM<number> (1..16) at the device for this process's opens, as
// WXPENNANT_COM<number> does for one run.
void MapCom(int number, const std::string& device);
// Makes the text the whole of this process's ports file.
void WritePortsFile(const std::string& text);
// The path of this process's ports file.
std::string PortsFilePath();
// Every COM port back to its default device, and no ports file.
void UnmapAllComs();
// Closes every port this process opened.
void CloseAllPorts();

#endif // TESTS_SUPPORT_COMMAP_H
