// One function per subcommand; each takes the arguments after its name and
// returns the process exit status (0 success, 2 bad input).
#pragma once

int CmdParams(int argc, char **argv);
int CmdExport(int argc, char **argv);
int CmdSounds(int argc, char **argv);
int CmdRender(int argc, char **argv);
int CmdDevices(int argc, char **argv);
int CmdRun(int argc, char **argv);
