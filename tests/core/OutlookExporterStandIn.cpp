// Stands in for the Outlook exporter in the tests of the exporter rule: it runs until it is asked
// to end, and gives up by itself after two minutes in case a test never asks.
#include <unistd.h>

int main()
{
  alarm(120);
  for (;;)
    pause();
}
