// Makes the scratch folder, says where it is and ends the way a finding ends a target: by a
// signal, past every destructor. The test around it checks that the folder goes all the same.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

int main()
{
  std::printf("%s\n", qPrintable(FuzzScratchFolder()));
  std::fflush(stdout);
  std::abort();
}
