// Emscripten's own dup, dup2 and fcntl(F_DUPFD) open the file again by the path the
// descriptor was opened with, and with its flags, and its fstat looks the path up again.
// A change of TOV.RES duplicates the descriptor of its copy (opened to create it) and
// moves that onto the run's handle once the copy was renamed over TOV.RES: by path, the
// duplicate fails on the copy's O_EXCL, the move opens a new, empty file under the copy's
// old name, and fstat of the handle finds no file. POSIX means the open file itself,
// whatever its name is by then: here a duplicate is a clone of the stream (its node and
// position with it), and fstat asks the stream's node.
// The browser's in-memory file system keeps no extended attributes: a file has none to
// list or read, and none can be set, as on a file system without them.
mergeInto(LibraryManager.library, {
  flistxattr: function(fd, list, size) { return 0; },
  listxattr: function(path, list, size) { return 0; },
  getxattr__deps: ['$setErrNo'],
  getxattr: function(path, name, value, size) {
    setErrNo({{{ cDefine('ENODATA') }}});
    return -1;
  },
  fsetxattr__deps: ['$setErrNo'],
  fsetxattr: function(fd, name, value, size, flags) {
    setErrNo({{{ cDefine('ENOTSUP') }}});
    return -1;
  },
  fremovexattr__deps: ['$setErrNo'],
  fremovexattr: function(fd, name) {
    setErrNo({{{ cDefine('ENOTSUP') }}});
    return -1;
  },

  $tovCloneStream__deps: ['$FS'],
  $tovCloneStream: function(fd, first, last) {
    var old = FS.getStream(fd);
    if (!old) return -{{{ cDefine('EBADF') }}};
    return FS.createStream(old, first, last).fd;
  },

  __syscall_dup__deps: ['$tovCloneStream'],
  __syscall_dup: function(fd) {
    try {
      return tovCloneStream(fd);
    } catch (e) {
      return -{{{ cDefine('EMFILE') }}};
    }
  },

  __syscall_fstat64__deps: ['$FS', '$SYSCALLS'],
  __syscall_fstat64: function(fd, buf) {
    var stream = FS.getStream(fd);
    if (!stream) return -{{{ cDefine('EBADF') }}};
    try {
      return SYSCALLS.doStat(function() {
        return stream.node.node_ops.getattr(stream.node);
      }, stream.path, buf);
    } catch (e) {
      return -(e.errno || {{{ cDefine('EIO') }}});
    }
  },

  __syscall_dup3__deps: ['$FS', '$tovCloneStream'],
  __syscall_dup3: function(fd, suggestFD, flags) {
    if (!FS.getStream(fd)) return -{{{ cDefine('EBADF') }}};
    if (fd === suggestFD) return -{{{ cDefine('EINVAL') }}};
    var suggest = FS.getStream(suggestFD);
    if (suggest) FS.close(suggest);
    return tovCloneStream(fd, suggestFD, suggestFD);
  },

  // /proc/self/fd/N names the file open as N, a directory included: the file layer makes
  // its copies through its directory's descriptor so, whatever the directory's path. Here
  // those entries were not links to follow, and a path through one was refused: they are
  // made links to the stream's path.
  $tovProcSelfFd__deps: ['$FS'],
  $tovProcSelfFd__postset: 'addOnPreMain(tovProcSelfFd);',
  $tovProcSelfFd: function() {
    var fd = FS.lookupPath('/proc/self/fd').node;
    fd.node_ops.lookup = function(parent, name) {
      var stream = FS.getStream(+name);
      if (!stream) throw new FS.ErrnoError({{{ cDefine('EBADF') }}});
      var link = {
        parent: null,
        mount: {mountpoint: 'fake'},
        mode: {{{ cDefine('S_IFLNK') }}} | 511,
        node_ops: {readlink: function() { return stream.path; }},
      };
      link.parent = link;
      return link;
    };
  },

  __syscall_fcntl64__deps: ['$FS', '$SYSCALLS', '$tovCloneStream', '$tovProcSelfFd'],
  __syscall_fcntl64: function(fd, cmd, varargs) {
    SYSCALLS.varargs = varargs;
    var stream = FS.getStream(fd);
    if (!stream) return -{{{ cDefine('EBADF') }}};
    switch (cmd) {
      case {{{ cDefine('F_DUPFD') }}}: {
        var arg = SYSCALLS.get();
        if (arg < 0) return -{{{ cDefine('EINVAL') }}};
        try {
          return tovCloneStream(fd, arg);
        } catch (e) {
          return -{{{ cDefine('EMFILE') }}};
        }
      }
      case {{{ cDefine('F_GETFD') }}}:
      case {{{ cDefine('F_SETFD') }}}:
        return 0;  // one program, nothing to execute: close-on-exec means nothing
      case {{{ cDefine('F_GETFL') }}}:
        return stream.flags;
      case {{{ cDefine('F_SETFL') }}}:
        stream.flags |= SYSCALLS.get();
        return 0;
      case {{{ cDefine('F_GETLK') }}}: {
        var arg = SYSCALLS.get();
        {{{ makeSetValue('arg', C_STRUCTS.flock.l_type, cDefine('F_UNLCK'), 'i16') }}};
        return 0;  // one program in the page: nobody else holds a lock
      }
      case {{{ cDefine('F_SETLK') }}}:
      case {{{ cDefine('F_SETLKW') }}}:
        return 0;
      default:
        return -{{{ cDefine('EINVAL') }}};
    }
  },
});
