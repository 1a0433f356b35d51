#include "digest/sha_blocks.h"

Sha32BlockFunction sha1Blocks() { return sha1BlocksPortable; }
Sha32BlockFunction sha256Blocks() { return sha256BlocksPortable; }
