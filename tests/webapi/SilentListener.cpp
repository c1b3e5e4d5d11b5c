#include "SilentListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TSilentListener::TSilentListener()
{
  mListenSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (mListenSocket < 0 || bind(mListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(mListenSocket, 0) != 0 ||
      getsockname(mListenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  // With a backlog of 0 the kernel queues one connection; two more attempts fill it for sure.
  for (int& filler : mFillers) {
    filler = socket(AF_INET, SOCK_STREAM, 0);
    fcntl(filler, F_SETFL, O_NONBLOCK);
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  mPort = ntohs(address.sin_port);
}

TSilentListener::~TSilentListener()
{
  for (int filler : mFillers)
    if (filler >= 0)
      close(filler);
  if (mListenSocket >= 0)
    close(mListenSocket);
}
