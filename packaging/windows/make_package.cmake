# Stages the files of the Windows download, then packs them as a zip, an NSIS installer and an
# MSI. Given a certificate (LAB_SIGN_PKCS12, a PKCS#12 file, and LAB_SIGN_PASSWORD in the
# environment) it signs the programs, the DLL, the installer with its uninstaller, and the MSI.
# Two runs on the same files give the same bytes: every time in them is SOURCE_DATE_EPOCH's (the
# environment's, else the last commit's).
# cmake -DSETTINGS=<package_settings.cmake> [-DWORK= -DOUT= -DVERSION=] -P this
include(${SETTINGS})

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  else()
    string(TIMESTAMP now "%s" UTC)
    set(ENV{SOURCE_DATE_EPOCH} ${now})
  endif()
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})
string(TIMESTAMP stamp "%Y-%m-%d %H:%M:%S" UTC)  # SOURCE_DATE_EPOCH's

# Signing: a certificate given, or a note that the download is unsigned.
set(sign_pkcs12 "$ENV{LAB_SIGN_PKCS12}")
if(sign_pkcs12)
  if(NOT OSSLSIGNCODE)
    message(FATAL_ERROR "LAB_SIGN_PKCS12 is set, but osslsigncode (Debian package osslsigncode) "
      "is not installed")
  endif()
  if(NOT EXISTS "${sign_pkcs12}")
    message(FATAL_ERROR "LAB_SIGN_PKCS12: no file ${sign_pkcs12}")
  endif()
  # The password reaches osslsigncode in a file only its owner may read, never on a command
  # line that every user of the machine can list; the certificate is copied beside it, so that
  # the commands name only these two files of the build.
  set(pass_file ${WORK}/sign-password)
  set(key_file ${WORK}/sign-certificate.p12)
  foreach(secret ${pass_file} ${key_file})
    file(REMOVE ${secret})
    file(TOUCH ${secret})
    file(CHMOD ${secret} PERMISSIONS OWNER_READ OWNER_WRITE)
  endforeach()
  file(APPEND ${pass_file} "$ENV{LAB_SIGN_PASSWORD}")
  # Written into the file made above, which keeps its mode.
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${sign_pkcs12} OUTPUT_FILE ${key_file}
    COMMAND_ERROR_IS_FATAL ANY)
  # Signs a file: SHA-256, no time stamp (no server is asked), the signing time fixed.
  set(sign_command ${OSSLSIGNCODE} sign -pkcs12 ${key_file} -readpass ${pass_file} -h sha256
    -n ${PRODUCT} -time ${epoch})
  # The same for NSIS, which signs the uninstaller it writes through a shell command.
  set(sign_script ${WORK}/sign.sh)
  list(JOIN sign_command "\" \"" quoted)
  file(WRITE ${sign_script} "#!/bin/sh\nset -e\n\"${quoted}\" -in \"$1\" -out \"$1.signed\" \
>/dev/null\nmv \"$1.signed\" \"$1\"\n")
  message(STATUS "signing with ${sign_pkcs12}")
else()
  message(STATUS "unsigned: set LAB_SIGN_PKCS12 (a PKCS#12 file) and LAB_SIGN_PASSWORD to sign")
endif()
function(lab_sign file)
  if(sign_pkcs12)
    file(REMOVE ${file}.signed)
    execute_process(COMMAND ${sign_command} -in ${file} -out ${file}.signed OUTPUT_QUIET
      COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME ${file}.signed ${file})
  endif()
endfunction()

set(stage ${WORK}/${NAME})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage} ${OUT})

file(STRINGS ${FILES} entries)
set(names "")
foreach(entry ${entries})
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
  set(name ${CMAKE_MATCH_1})
  set(source ${CMAKE_MATCH_2})
  list(APPEND names ${name})
  if(name MATCHES "\\.txt$")
    # Texts with CR LF, as every Windows editor shows them.
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${stage}/${name} "${text}")
  else()
    file(COPY_FILE ${source} ${stage}/${name})
    if(name MATCHES "\\.(exe|dll)$")
      if(STRIP)
        execute_process(COMMAND ${STRIP} --strip-unneeded ${stage}/${name}
          COMMAND_ERROR_IS_FATAL ANY)
      endif()
      lab_sign(${stage}/${name})
    endif()
  endif()
endforeach()
list(SORT names)
# Every file's time is the epoch's: the zip and the installers store them.
execute_process(COMMAND touch -d @${epoch} ${stage} ${names} WORKING_DIRECTORY ${stage}
  COMMAND_ERROR_IS_FATAL ANY)

set(zip ${OUT}/${NAME}.zip)
file(REMOVE ${zip})
set(zip_entries "")
foreach(name ${names})
  list(APPEND zip_entries ${NAME}/${name})
endforeach()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/zip_folder.py ${zip} ${epoch}
  ${zip_entries} WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "zip: ${zip}")

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found (Debian package nsis): no installer made")
endif()
set(uninstall_list "")
foreach(name ${names})
  string(APPEND uninstall_list "Delete \"$INSTDIR\\${name}\"\n")
endforeach()
file(WRITE ${WORK}/uninstall_files.nsh "${uninstall_list}")
set(installer ${OUT}/lab-suite-${VERSION}-setup.exe)
set(nsis_sign "")
if(sign_pkcs12)
  set(nsis_sign "-DSIGN_COMMAND=sh ${sign_script}")
endif()
execute_process(COMMAND ${MAKENSIS} -V2 -DSTAGE=${stage} -DVERSION=${VERSION}
  -DPUBLISHER_NAME=${PUBLISHER} -DICON=${ICON} ${nsis_sign}
  -DOUTFILE=${installer} -DFILE_LIST=${WORK}/uninstall_files.nsh ${NSIS_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)
lab_sign(${installer})
message(STATUS "installer: ${installer}")

# The MSI. Its codes come from the fixed upgrade code: the product's from the version (a new
# version is a new product, which the upgrade code lets replace the old), the package's from the
# version and the epoch; each component's from its file's name, alike in every version.
if(NOT WIXL OR NOT MSIBUILD OR NOT FAKETIME)
  message(FATAL_ERROR "wixl, msibuild (Debian packages wixl, msitools) or faketime missing: "
    "no MSI made")
endif()
set(MSI_UPGRADE_CODE c426eab2-ae46-4cb3-aa18-573419ccd5e3)
set(MSI_NAME ${PRODUCT})
set(MSI_VERSION ${VERSION}.0)
string(UUID MSI_PRODUCT_CODE NAMESPACE ${MSI_UPGRADE_CODE} NAME "product ${VERSION}" TYPE SHA1
  UPPER)
string(UUID package_code NAMESPACE ${MSI_UPGRADE_CODE} NAME "package ${VERSION} ${epoch}"
  TYPE SHA1 UPPER)
string(UUID MSI_MENU_GUID NAMESPACE ${MSI_UPGRADE_CODE} NAME "start menu" TYPE SHA1 UPPER)
file(COPY_FILE ${ICON} ${WORK}/lab-suite.ico)
set(MSI_ICON lab-suite.ico)
set(MSI_FILE_COMPONENTS "")
set(MSI_COMPONENT_REFS "")
foreach(name ${names})
  string(MAKE_C_IDENTIFIER "file_${name}" id)
  string(UUID guid NAMESPACE ${MSI_UPGRADE_CODE} NAME "file ${name}" TYPE SHA1 UPPER)
  string(APPEND MSI_FILE_COMPONENTS
    "          <Component Id=\"${id}\" Guid=\"${guid}\" Win64=\"yes\">\n"
    "            <File Id=\"${id}\" Name=\"${name}\" Source=\"${NAME}/${name}\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
  string(APPEND MSI_COMPONENT_REFS "      <ComponentRef Id=\"${id}\"/>\n")
endforeach()
configure_file(${WXS_TEMPLATE} ${WORK}/lab-suite.wxs @ONLY)
set(msi ${OUT}/lab-suite-${VERSION}.msi)
file(REMOVE ${msi})
# wixl stamps the time of the day and a random package code: both become the epoch's.
set(frozen ${FAKETIME} -f "${stamp}")
execute_process(COMMAND ${frozen} ${WIXL} -a x64 -o ${msi} lab-suite.wxs
  WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${frozen} ${MSIBUILD} ${msi} -s "${PRODUCT} ${VERSION}" "${PUBLISHER}"
  "x64;1033" "{${package_code}}" COMMAND_ERROR_IS_FATAL ANY)
lab_sign(${msi})
message(STATUS "MSI: ${msi}")
if(sign_pkcs12)
  file(REMOVE ${pass_file} ${key_file})
endif()
