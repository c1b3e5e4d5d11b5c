# The four shipped programs: the version they report, where they are installed and how they are
# packaged. Included once every program target exists.
#
# The tool, the service and corvanti-admin live together in /opt/corvanti: they find the data
# folders (applications/, scripts/, branding/) and corvanti.ini beside themselves, and the service
# unit starts /opt/corvanti/recognition-sync-service. The web services are a program of their own.

set(corvanti_programs corvanti-config recognition-sync-service corvanti-admin corvanti-vendor-server)
foreach(program IN LISTS corvanti_programs)
  # Only the objects of the program itself see the version, so a new version rebuilds little.
  target_compile_definitions(${program} PRIVATE CORVANTI_VERSION_TEXT="${PROJECT_VERSION}")
endforeach()

include(GNUInstallDirs)
set(corvanti_prefix /opt/corvanti)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

# corvanti-config: the tool with its data, desktop entry, icon, metadata and manual.
install(TARGETS corvanti-config RUNTIME DESTINATION ${corvanti_prefix} COMPONENT config)
foreach(folder applications branding scripts)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/${folder} DESTINATION ${corvanti_prefix} COMPONENT config
          PATTERN "*.bak" EXCLUDE)
endforeach()
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}/usr/bin\")
  file(CREATE_LINK ${corvanti_prefix}/corvanti-config \"\$ENV{DESTDIR}/usr/bin/corvanti-config\" SYMBOLIC)"
  COMPONENT config)
install(FILES ${packaging}/corvanti-config.desktop DESTINATION /usr/share/applications COMPONENT config)
install(FILES ${packaging}/com.corvanti.RecognitionConfiguration.metainfo.xml DESTINATION /usr/share/metainfo COMPONENT config)
install(FILES ${PROJECT_SOURCE_DIR}/src/mainwindow/resources/APPLICATION_64X64.png
        DESTINATION /usr/share/icons/hicolor/64x64/apps RENAME corvanti-config.png COMPONENT config)
install(FILES ${packaging}/man/corvanti-config.1 DESTINATION /usr/share/man/man1 COMPONENT config)

# corvanti-sync-service: the service, its unit and manual; the maintainer scripts make the machine
# key and the state folder.
install(TARGETS recognition-sync-service RUNTIME DESTINATION ${corvanti_prefix} COMPONENT syncservice)
install(FILES ${PROJECT_SOURCE_DIR}/services/sync-service/RecognitionUpdateClientService.service
        DESTINATION /lib/systemd/system COMPONENT syncservice)
install(FILES ${packaging}/man/recognition-sync-service.8 DESTINATION /usr/share/man/man8 COMPONENT syncservice)

# corvanti-admin
install(TARGETS corvanti-admin RUNTIME DESTINATION ${corvanti_prefix} COMPONENT admin)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}/usr/bin\")
  file(CREATE_LINK ${corvanti_prefix}/corvanti-admin \"\$ENV{DESTDIR}/usr/bin/corvanti-admin\" SYMBOLIC)"
  COMPONENT admin)
install(FILES ${packaging}/man/corvanti-admin.1 DESTINATION /usr/share/man/man1 COMPONENT admin)

# corvanti-vendor-server: the web services with a unit, a system user and a settings file.
install(TARGETS corvanti-vendor-server RUNTIME DESTINATION /usr/bin COMPONENT vendorserver)
install(FILES ${packaging}/vendor-server/corvanti-vendor-server.service DESTINATION /lib/systemd/system
        COMPONENT vendorserver)
install(FILES ${packaging}/vendor-server/corvanti-vendor-server.default DESTINATION /etc/default
        RENAME corvanti-vendor-server COMPONENT vendorserver)
install(FILES ${packaging}/man/corvanti-vendor-server.8 DESTINATION /usr/share/man/man8 COMPONENT vendorserver)

# Debian packages, one per component.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvanti)
set(CPACK_PACKAGE_VENDOR Corvanti)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvanti <support@corvanti.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Corvanti caller recognition")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL config syncservice admin vendorserver)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# xz for shipping; CORVANTI_DEB_COMPRESSION (read when cpack runs) overrides it, so that the
# packaging test stays quick on sanitizer builds.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CorvantiCPackOptions.cmake)

set(CPACK_DEBIAN_CONFIG_PACKAGE_NAME corvanti-config)
set(CPACK_DEBIAN_CONFIG_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_CONFIG_DESCRIPTION
    "Recognition Configuration Tool\n Sets up caller recognition and screen-pops of the Corvanti service.")
set(CPACK_DEBIAN_CONFIG_PACKAGE_RECOMMENDS corvanti-sync-service)

set(CPACK_DEBIAN_SYNCSERVICE_PACKAGE_NAME corvanti-sync-service)
set(CPACK_DEBIAN_SYNCSERVICE_DESCRIPTION
    "Recognition Synchronization Service\n Reads the customer data of each recognition with its user's rights and\n uploads it to the Corvanti web services.")
set(CPACK_DEBIAN_SYNCSERVICE_PACKAGE_CONTROL_EXTRA
    ${packaging}/sync-service/postinst ${packaging}/sync-service/prerm ${packaging}/sync-service/postrm)

set(CPACK_DEBIAN_ADMIN_PACKAGE_NAME corvanti-admin)
set(CPACK_DEBIAN_ADMIN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_ADMIN_DESCRIPTION
    "Command line for operators and support staff of the Corvanti tools")

set(CPACK_DEBIAN_VENDORSERVER_PACKAGE_NAME corvanti-vendor-server)
set(CPACK_DEBIAN_VENDORSERVER_DESCRIPTION
    "Corvanti web services for a small installation\n Sign-in API, configuration web API, progress addresses, log host and macro files.")
set(CPACK_DEBIAN_VENDORSERVER_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_VENDORSERVER_PACKAGE_CONTROL_EXTRA
    ${packaging}/vendor-server/postinst ${packaging}/vendor-server/prerm ${packaging}/vendor-server/postrm
    ${packaging}/vendor-server/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
