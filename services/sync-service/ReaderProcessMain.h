#pragma once

// The reader process: "recognition-sync-service --reader UID". It takes on the rights of user UID
// before anything else, reads one request (JSON) from its input and writes the answer as frames
// (ReaderFrames) to its output: the rows of a data source, or a value of the user's hive.
int RunReaderProcess(int argc, char** argv);
