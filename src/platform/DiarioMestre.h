#pragma once
// How the engine reaches the folder's files, for every connection of the
// process: its own way, but for the clean-up that follows the undoing of a
// posting that a station, killed, left half-written over several files (see
// DiarioMestre.cpp).
namespace DiarioMestre {
// Made the engine's way for the connections opened from now on; once a
// process, before its first connection.
void instala();
}
