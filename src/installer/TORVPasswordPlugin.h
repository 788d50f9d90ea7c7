/* TORVPassword: the password plug-in an installation program loads to write
 * the administrator password file and to compare two strings.
 *
 * Calling convention (shared by every export):
 *
 *     void Export(void* parentWindow, int stringSize, char* variables,
 *                 TorvStackNode** stackTop);
 *
 * All data travel as strings on the caller's string stack, a singly linked
 * list whose top is *stackTop. A node is a next pointer followed by the
 * zero-terminated characters. The plug-in pops its arguments and pushes its
 * result; `parentWindow` and `variables` are accepted and not used.
 *
 * Node memory: the plug-in allocates every node it pushes with calloc()
 * (zeroed, stringSize + 8 bytes, the string bounded to stringSize - 1
 * characters) and frees every node it pops with free(). An installation
 * program in any language therefore allocates the nodes it pushes with the C
 * library's calloc() or malloc() and frees the nodes it pops with free().
 *
 * A popped string is read into a 1024-character buffer: longer strings are cut
 * to 1023 characters. Popping an empty stack yields the empty string.
 *
 * Exports (plain C names):
 *
 *   OutputMD5    pops the password, then the full path of the password file;
 *                writes the 16-byte digest (MD5 of the password's characters in
 *                reverse order followed by the program's 25-character salt)
 *                as the whole file and pushes "success", or pushes
 *                "Error opening password file." (nothing written) or
 *                "Error writing password file." (the partial file is removed).
 *   CaseCompare  pops two strings and pushes "equal" when they are identical
 *                (letter case counts), else "unequal".
 */
#ifndef TORV_PASSWORD_PLUGIN_H
#define TORV_PASSWORD_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TorvStackNode {
    struct TorvStackNode* next;
    char text[1]; /* really as long as the installer's string size */
} TorvStackNode;

typedef void (*TorvPluginFunction)(void* parentWindow, int stringSize, char* variables,
                                   TorvStackNode** stackTop);

#if defined(__GNUC__)
#define TORV_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define TORV_PLUGIN_EXPORT
#endif

TORV_PLUGIN_EXPORT void OutputMD5(void* parentWindow, int stringSize, char* variables,
                                  TorvStackNode** stackTop);
TORV_PLUGIN_EXPORT void CaseCompare(void* parentWindow, int stringSize, char* variables,
                                    TorvStackNode** stackTop);

#ifdef __cplusplus
}
#endif

#endif
