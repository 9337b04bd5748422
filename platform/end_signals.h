// The signals that end a program that has no screen to put back (ambrelutil,
// the batch master list): before the process ends by the signal, the child
// program it waits for is ended and every temporary it noted is removed, so
// nothing of a change it cut short stays beside the BBS's files.
#pragma once

// Catches SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE for that. Called once
// at start; a child program gets their default handling back.
void pf_clean_up_on_end_signals();
