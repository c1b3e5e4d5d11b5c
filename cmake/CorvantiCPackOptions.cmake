# Read by cpack at packaging time (not at configure time).
if(DEFINED ENV{CORVANTI_DEB_COMPRESSION})
  set(CPACK_DEBIAN_COMPRESSION_TYPE $ENV{CORVANTI_DEB_COMPRESSION})
endif()
