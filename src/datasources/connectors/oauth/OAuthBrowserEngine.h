#pragma once

// Prepares the process for the embedded browser of the sign-in windows. Call before the
// application object is made: the browser shares the OpenGL contexts of the program's windows,
// and that can only be asked for before the first one exists.
void PrepareOAuthBrowserEngine();
