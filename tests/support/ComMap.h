// Which device a COM port opens in the tests: every mapping the tests make
// goes through here, and one call undoes them all.
#ifndef TESTS_SUPPORT_COMMAP_H
#define TESTS_SUPPORT_COMMAP_H

#include <string>

// Points COM<number> (1..16) at the device for this process's opens.
void MapCom(int number, const std::string& device);
// Every COM port back to its default device.
void UnmapAllComs();

#endif // TESTS_SUPPORT_COMMAP_H
