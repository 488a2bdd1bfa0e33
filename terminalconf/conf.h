/*
 * Declares a settings store whose keys, types and names all come from one macro list,
 * CONFIG_OPTIONS. The list is expanded here into key numbers and in the implementation into type
 * tables and name strings, so one row defines a setting completely. A store is made with
 * conf_new(), filled by the setters, read by the getters and released with conf_free(). The
 * function name must match the row: first the subkey type if there is one, then the value type.
 * Setters copy what they are given, while getters lend pointers that the store keeps owning.
 */
#ifndef ZEL_TERMINALCONF_CONF_H
#define ZEL_TERMINALCONF_CONF_H

#include "misc/defaultConfig/storage.h"

// The terminal-settings store: typed values under numbered keys, some with
// int or string subkeys. A key is named by the name under which the session
// file stores it. A wrong-type access or a missing required entry is a
// programming error that stops the program.

enum { TYPE_NONE, TYPE_INT, TYPE_STR, TYPE_FILENAME, TYPE_FONT };

// X(name, subkey type, value type), in key-number order.
#define CONFIG_OPTIONS(X) \
    X(HostName, NONE, STR) X(PortNumber, NONE, INT) X(Protocol, NONE, INT) X(AddressFamily, NONE, INT) \
    X(CloseOnExit, NONE, INT) X(WarnOnClose, NONE, INT) X(PingInterval, NONE, INT) X(TCPNoDelay, NONE, INT) \
    X(TCPKeepalives, NONE, INT) X(LogHost, NONE, STR) X(ProxyExcludeList, NONE, STR) X(ProxyDNS, NONE, INT) \
    X(ProxyLocalhost, NONE, INT) X(ProxyMethod, NONE, INT) X(ProxyHost, NONE, STR) X(ProxyPort, NONE, INT) \
    X(ProxyUsername, NONE, STR) X(ProxyPassword, NONE, STR) X(ProxyTelnetCommand, NONE, STR) \
    X(RemoteCommand, NONE, STR) X(RemoteCommand2, NONE, STR) X(NoPTY, NONE, INT) X(Compression, NONE, INT) \
    X(KEX, INT, INT) X(RekeyTime, NONE, INT) X(RekeyBytes, NONE, STR) X(TryAgent, NONE, INT) \
    X(AgentFwd, NONE, INT) X(ChangeUsername, NONE, INT) X(Cipher, INT, INT) X(PublicKeyFile, NONE, FILENAME) \
    X(SshProt, NONE, INT) X(SSH2DES, NONE, INT) X(SshNoAuth, NONE, INT) X(SshBanner, NONE, INT) \
    X(AuthTIS, NONE, INT) X(AuthKI, NONE, INT) X(AuthGSSAPI, NONE, INT) X(GssapiFwd, NONE, INT) \
    X(GSSLibs, INT, INT) X(GSSCustom, NONE, FILENAME) X(ReservedInt41, NONE, INT) X(ReservedInt42, NONE, INT) \
    X(SshNoShell, NONE, INT) X(ReservedStr44, NONE, STR) X(ReservedInt45, NONE, INT) \
    X(TerminalType, NONE, STR) X(TerminalSpeed, NONE, STR) X(TerminalModes, STR, STR) \
    X(Environment, STR, STR) X(UserName, NONE, STR) X(UserNameFromEnvironment, NONE, INT) \
    X(LocalUserName, NONE, STR) X(RFCEnviron, NONE, INT) X(PassiveTelnet, NONE, INT) \
    X(SerialLine, NONE, STR) X(SerialSpeed, NONE, INT) X(SerialDataBits, NONE, INT) \
    X(SerialStopHalfbits, NONE, INT) X(SerialParity, NONE, INT) X(SerialFlowControl, NONE, INT) \
    X(BackspaceIsDelete, NONE, INT) X(RXVTHomeEnd, NONE, INT) X(LinuxFunctionKeys, NONE, INT) \
    X(NoApplicationCursors, NONE, INT) X(NoApplicationKeys, NONE, INT) X(NoMouseReporting, NONE, INT) \
    X(NoRemoteResize, NONE, INT) X(NoAltScreen, NONE, INT) X(NoRemoteWinTitle, NONE, INT) \
    X(NoDBackspace, NONE, INT) X(NoRemoteCharset, NONE, INT) X(RemoteQTitleAction, NONE, INT) \
    X(ApplicationCursorKeys, NONE, INT) X(ApplicationKeypad, NONE, INT) X(NetHackKeypad, NONE, INT) \
    X(TelnetKey, NONE, INT) X(TelnetRet, NONE, INT) X(AltF4, NONE, INT) X(AltSpace, NONE, INT) \
    X(AltOnly, NONE, INT) X(LocalEcho, NONE, INT) X(LocalEdit, NONE, INT) X(AlwaysOnTop, NONE, INT) \
    X(FullScreenOnAltEnter, NONE, INT) X(ScrollOnKey, NONE, INT) X(ScrollOnDisp, NONE, INT) \
    X(EraseToScrollback, NONE, INT) X(ComposeKey, NONE, INT) X(CtrlAltKeys, NONE, INT) \
    X(WinTitle, NONE, STR) X(ScrollbackLines, NONE, INT) X(DECOriginMode, NONE, INT) \
    X(AutoWrapMode, NONE, INT) X(LFImpliesCR, NONE, INT) X(CurType, NONE, INT) X(BlinkCur, NONE, INT) \
    X(Beep, NONE, INT) X(BeepInd, NONE, INT) X(BellOverload, NONE, INT) X(BellOverloadN, NONE, INT) \
    X(BellOverloadT, NONE, INT) X(BellOverloadS, NONE, INT) X(BellWaveFile, NONE, FILENAME) \
    X(ScrollBar, NONE, INT) X(ScrollBarFullScreen, NONE, INT) X(LockSize, NONE, INT) X(BCE, NONE, INT) \
    X(BlinkText, NONE, INT) X(WinNameAlways, NONE, INT) X(TermWidth, NONE, INT) X(TermHeight, NONE, INT) \
    X(Font, NONE, FONT) X(FontQuality, NONE, INT) X(LogFileName, NONE, FILENAME) X(LogType, NONE, INT) \
    X(LogFileClash, NONE, INT) X(LogFlush, NONE, INT) X(SSHLogOmitPasswords, NONE, INT) \
    X(SSHLogOmitData, NONE, INT) X(HideMousePtr, NONE, INT) X(SunkenEdge, NONE, INT) \
    X(WindowBorder, NONE, INT) X(Answerback, NONE, STR) X(Printer, NONE, STR) \
    X(DisableArabicShaping, NONE, INT) X(DisableBidi, NONE, INT) X(ANSIColour, NONE, INT) \
    X(Xterm256Colour, NONE, INT) X(UseSystemColours, NONE, INT) X(TryPalette, NONE, INT) \
    X(BoldAsColour, NONE, INT) X(Colour, INT, INT) X(MouseIsXterm, NONE, INT) X(RectSelect, NONE, INT) \
    X(RawCNP, NONE, INT) X(PasteRTF, NONE, INT) X(MouseOverride, NONE, INT) X(Wordness, INT, INT) \
    X(FontVTMode, NONE, INT) X(LineCodePage, NONE, STR) X(CJKAmbigWide, NONE, INT) \
    X(UTF8Override, NONE, INT) X(CapsLockCyr, NONE, INT) X(X11Forward, NONE, INT) \
    X(X11Display, NONE, STR) X(X11AuthType, NONE, INT) X(X11AuthFile, NONE, FILENAME) \
    X(LocalPortAcceptAll, NONE, INT) X(RemotePortAcceptAll, NONE, INT) X(PortForwardings, STR, STR) \
    X(BugIgnore1, NONE, INT) X(BugPlainPW1, NONE, INT) X(BugRSA1, NONE, INT) X(BugHMAC2, NONE, INT) \
    X(BugDeriveKey2, NONE, INT) X(BugRSAPad2, NONE, INT) X(BugPKSessID2, NONE, INT) X(BugRekey2, NONE, INT) \
    X(BugMaxPkt2, NONE, INT) X(BugIgnore2, NONE, INT) X(BugWinadj, NONE, INT) X(ReservedInt162, NONE, INT) \
    X(StampUtmp, NONE, INT) X(LoginShell, NONE, INT) X(ScrollbarOnLeft, NONE, INT) X(ShadowBold, NONE, INT) \
    X(BoldFont, NONE, FONT) X(WideFont, NONE, FONT) X(WideBoldFont, NONE, FONT) \
    X(ShadowBoldOffset, NONE, INT) X(CRImpliesLF, NONE, INT) X(WindowClass, NONE, STR)

// Turns a row into an enumerator, so X(HostName, NONE, STR) becomes CONF_HostName.
#define CONF_ENUM_ENTRY(name, subkey, value) CONF_##name,
// Numbers follow row order from 0, and N_CONFIG_OPTIONS, coming last, equals the number of rows. A
// row inserted in the middle renumbers those after it: CONF_ReservedInt41 is 41 just as long as 41
// rows precede it. Code that uses these numbers must be rebuilt together with the list.
enum config_primary_key { CONFIG_OPTIONS(CONF_ENUM_ENTRY) N_CONFIG_OPTIONS };
#undef CONF_ENUM_ENTRY

// Left incomplete here, so callers can hold a Conf pointer but reach the contents through these
// functions alone.
struct conf_tag;
typedef conf_tag Conf;

// The session-file name of a key ("HostName").
const char* conf_key_name(int key);

// The new store is empty and holds no defaults, so a setting must be set, or copied in, before a
// getter that requires it is called.
Conf* conf_new();
// Frees the entries along with the store, which ends the life of pointers the getters returned.
// Null is accepted and ignored.
void conf_free(Conf* conf);
// Makes dest an exact copy of src that shares nothing with it.
void conf_copy_into(Conf* dest, Conf* src);

// For rows of the form (NONE, INT), such as PortNumber.
int conf_get_int(Conf* conf, int key);
// For (INT, INT) rows such as Colour. Where the entry may be absent, ask conf_has_int_int() first,
// because a missing one fails an assertion.
int conf_get_int_int(Conf* conf, int key, int subkey);
// Whether the indexed table or list has an entry at subkey.
bool conf_has_int_int(Conf* conf, int key, int subkey);
// The string belongs to the store: the caller must not free it, and must copy it to keep it beyond
// the next set of the same key.
char* conf_get_str(Conf* conf, int key);
// Returns null for a subkey that is not there, so it suits lookups in maps such as Environment
// whose contents are not known beforehand.
char* conf_get_str_str_opt(Conf* conf, int key, const char* subkey);
char* conf_get_str_str(Conf* conf, int key, const char* subkey);
// Map walking: the value after subkey (the first with null), its subkey in next.
char* conf_get_str_strs(Conf* conf, int key, const char* subkey, char** next);
// Gives the subkey, not the value, at position n counted from 0 in strcmp order, or null past the
// end. Deleting an entry moves the later ones down by one, so a loop that deletes the subkey it
// got must ask for the same n again.
char* conf_get_str_nthstrkey(Conf* conf, int key, int n);
// Lends the store's own object, under the same lifetime rule as conf_get_str().
Filename* conf_get_filename(Conf* conf, int key);
FontSpec* conf_get_fontspec(Conf* conf, int key);

// Setting a key again replaces its value, so a key without subkeys holds one value at a time.
void conf_set_int(Conf* conf, int key, int value);
void conf_set_int_int(Conf* conf, int key, int subkey, int value);
void conf_set_str(Conf* conf, int key, const char* value);
// Copies both strings. An equal subkey, compared by case-sensitive strcmp, has its value replaced;
// a different one adds an entry to the map.
void conf_set_str_str(Conf* conf, int key, const char* subkey, const char* value);
// Does nothing if the subkey is absent. Otherwise it invalidates the strings that a walk returned
// for this entry, so fetch the next subkey before deleting the current one.
void conf_del_str_str(Conf* conf, int key, const char* subkey);
void conf_set_filename(Conf* conf, int key, const Filename* value);
// Stores a copy made by fontspec_copy(), so the caller still owns value and may free it
// afterwards.
void conf_set_fontspec(Conf* conf, int key, const FontSpec* value);

#endif
