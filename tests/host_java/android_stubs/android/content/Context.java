package android.content;

public abstract class Context {
    public java.io.File getFilesDir() { return null; }
    public android.content.res.Resources getResources() { return null; }
    public void startActivity(Intent intent) {}
}
