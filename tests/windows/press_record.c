/* Clicks the Record box of the running wxpennant.exe, as a user's click
   does: finds the main window by its title and the box among its child
   windows by its label. Exits 0 once the box is checked. */
#include <windows.h>

#include <stdio.h>

static BOOL CALLBACK find_record_box(HWND child, LPARAM found)
{
    wchar_t kind[16];
    wchar_t label[16];
    if (GetClassNameW(child, kind, 16) > 0 && lstrcmpiW(kind, L"Button") == 0 &&
        GetWindowTextW(child, label, 16) > 0 && lstrcmpW(label, L"&Record") == 0) {
        *(HWND*)found = child;
        return FALSE;
    }
    return TRUE;
}

int main(void)
{
    HWND box = NULL;
    int tries;
    for (tries = 0; tries < 100 && box == NULL; ++tries) {
        HWND frame = FindWindowW(NULL, L"wxPennant");
        if (frame != NULL)
            EnumChildWindows(frame, find_record_box, (LPARAM)&box);
        if (box == NULL)
            Sleep(100);
    }
    if (box == NULL) {
        fprintf(stderr, "press_record: no Record box in a window titled wxPennant\n");
        return 1;
    }
    SendMessageW(box, BM_CLICK, 0, 0);
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        fprintf(stderr, "press_record: the Record box did not become checked\n");
        return 1;
    }
    return 0;
}
